// The browser build in a real headless Chromium, served from 127.0.0.1: the page loads without
// console errors, the menu draws, Rate and More games open the store's web pages in new tabs,
// Play and a mode load the level, back navigation pauses, the
// arrow keys and then a device-motion tilt steer the glider, and stored settings survive a reload (and a damaged stored record does not stop
// the game); a test ad network connected to the page's ad bridge loads a banner, fails a load,
// and shows an interstitial on pause with the game paused under it.
//
// Then phones held in landscape (915 x 412 CSS px at 2.625, 844 x 390 at 3, a 1024 x 768 tablet
// at 2), played by touch only: a round icon stays round, a finger just beside a small button
// presses it and one between two presses neither, the banner is 320 x 50 CSS px, a level
// starts, pauses (through an interstitial whose close button takes a finger), resumes, pauses
// when the phone is turned upright, and the quit dialog opens and closes; its Yes shows the
// closing screen, whose PLAY AGAIN returns to the menu. With UPDRAFT_SHOTS set, each shape's
// menu, flight, pause, turn, quit and closing screens are written there as PNGs.
//
// The house-ad feed comes from the local promotion server (tools/promo/promo_site) on
// 127.0.0.1:8765, the build's default address.
//
//   node tests/web/browser_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';
import { check, clickButton, closeAdsByTouch, cssRect, dump, finish, openGame, pagePoint, pngPixels, sendTilt, tapButton, waitFor } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

// Waits for `seconds` of game time (a loaded machine draws fewer frames a second).
async function waitGameSeconds(page, seconds, during = async () => {}) {
  const end = (await dump(page)).time + seconds;
  const give = Date.now() + 60000;
  while ((await dump(page)).time < end && Date.now() < give) {
    await during();
    await page.waitForTimeout(50);
  }
}

async function waitForScene(page, scene, timeout = 15000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const d = await dump(page);
    if (d.scene === scene && d.glider) return d;
    await page.waitForTimeout(200);
  }
  return dump(page);
}

// The canvas as a player sees it: its screenshot, and that screenshot's RGBA pixels.
async function canvasImage(page) {
  const png = await page.locator('#canvas').screenshot();
  const data = await pngPixels(page, png);
  return { png, ...data };
}

// Pixels of the canvas as a player sees them: [r, g, b] at reference-canvas points.
async function pixels(page) {
  const data = await canvasImage(page);
  return (x, y) => {
    const px = Math.floor((x * data.w) / 1280), py = Math.floor((y * data.h) / 800);
    const i = (py * data.w + px) * 4;
    return [data.rgba[i], data.rgba[i + 1], data.rgba[i + 2]];
  };
}


// --- Phones ------------------------------------------------------------------------------

// The canvas as drawn, in device pixels: { w, h, scale (device px per CSS px), at(x, y) }.
async function devicePixels(page) {
  const data = await canvasImage(page);
  const png = data.png;
  const box = await page.locator('#canvas').boundingBox();
  return {
    w: data.w, h: data.h, scale: data.w / box.width, png,
    at(x, y) {
      const i = (Math.floor(y) * data.w + Math.floor(x)) * 4;
      return [data.rgba[i], data.rgba[i + 1], data.rgba[i + 2]];
    },
  };
}

// The bounding box, in device pixels, of the pixels in the CSS-pixel rect `r` that `test` picks.
function boundingBox(shot, r, test) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (let y = Math.ceil(r[1] * shot.scale); y < (r[1] + r[3]) * shot.scale; ++y)
    for (let x = Math.ceil(r[0] * shot.scale); x < (r[0] + r[2]) * shot.scale; ++x)
      if (test(shot.at(x, y))) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
  return { w: x1 - x0 + 1, h: y1 - y0 + 1 };
}

const isPaused = (d) => d.objects.find((o) => o.name === 'RingController')?.components?.Ring?.isGP === true;

async function phoneShape(browser, { width, height, scale }, shotsDir) {
  const label = `${width}x${height}x${scale}`;
  const viewport = { width, height };
  const context = await browser.newContext({ viewport, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const save = async (name, png) => {
    if (!shotsDir) return;
    mkdirSync(join(shotsDir, label), { recursive: true });
    await page.screenshot({ path: join(shotsDir, label, name + '.png') });
  };
  try {
    await openGame(page, site.url);
    await page.waitForTimeout(1500);
    let state = await dump(page);
    check(`${label}: the menu runs`, state.scene === 'Menu', state.scene);
    await save('menu');

    // The options button's gear: as wide as it is high, whatever the screen's shape.
    let shot = await devicePixels(page);
    const gear = boundingBox(shot, await cssRect(page, [39, 545, 77, 61]),
                             ([r, g, b]) => r > 225 && g > 225 && b > 215);
    check(`${label}: a round icon stays round`, gear.w > 10 && Math.abs(gear.w / gear.h - 1) < 0.05,
          `gear ${gear.w} x ${gear.h} device px`);

    // The banner, 320 x 50 CSS px at the top: its dark lower part across, its depth down a
    // column clear of its captions.
    const dark = ([r, g, b]) => r < 90 && g < 120 && b < 170;
    const row = Math.round(43 * shot.scale), mid = Math.round(shot.w / 2);
    let left = mid, right = mid;
    while (left > 0 && dark(shot.at(left - 1, row))) --left;
    while (right < shot.w - 1 && dark(shot.at(right + 1, row))) ++right;
    const column = Math.round(mid + 70 * shot.scale);  // between its words and its button
    let bottom = row;
    while (bottom < shot.h - 1 && dark(shot.at(column, bottom + 1))) ++bottom;
    const bannerW = (right - left + 1) / shot.scale, bannerH = (bottom + 1) / shot.scale;
    check(`${label}: the banner measures 320 x 50 CSS px`,
          Math.abs(bannerW - 320) <= 6 && Math.abs(bannerH - 50) <= 3,
          `${bannerW.toFixed(1)} x ${bannerH.toFixed(1)}`);

    // Touch slop: 8 CSS px left of the sound toggle presses it (nothing else that near);
    // midway between the options and sound buttons (15 canvas units apart) presses neither.
    const soundRect = await cssRect(page, [39, 621, 77, 61]);
    await page.touchscreen.tap(soundRect[0] - 8, soundRect[1] + soundRect[3] / 2);
    await page.waitForTimeout(300);
    state = await dump(page);
    check(`${label}: a tap just beside a small button presses it`, state.settings.soundOff === 1,
          JSON.stringify(state.settings.soundOff));
    await page.touchscreen.tap(soundRect[0] - 8, soundRect[1] + soundRect[3] / 2);  // back on
    const gap = await cssRect(page, [39, 606, 77, 15]);
    await page.touchscreen.tap(gap[0] + gap[2] / 2, gap[1] + gap[3] / 2);
    await page.waitForTimeout(300);
    state = await dump(page);
    check(`${label}: a tap midway between two buttons presses neither`,
          !state.settings.soundOff && !state.gui.some((g) => g.name === 'title_options.png'),
          `soundOff ${state.settings.soundOff}, ${state.gui.map((g) => g.name).join(' ')}`);

    // A level by touch: Play, the landing mode.
    await tapButton(page, 'playBtn');
    await waitFor(page, (d) => d.gui.some((g) => g.name === 'mode2'));
    await tapButton(page, 'mode2');
    state = await waitForScene(page, 'City');
    check(`${label}: a level starts by touch`, state.scene === 'City' && !!state.glider, state.scene);
    await page.waitForTimeout(1500);
    await save('flight');

    // Pause by touch; the interstitial it asks for closes by touch; then Resume.
    await tapButton(page, 'pauseBtn');
    const adsClosed = await closeAdsByTouch(page, viewport);
    state = await waitFor(page, (d) => d.gui.some((g) => g.name === 'resumeBtn'));
    check(`${label}: the pause button pauses (its ad closed by touch)`,
          adsClosed && isPaused(state) && state.timeScale === 0, `time scale ${state.timeScale}`);
    await save('pause');
    await tapButton(page, 'resumeBtn');
    state = await waitFor(page, (d) => !isPaused(d));
    check(`${label}: Resume carries on`, !isPaused(state) && state.timeScale === 1, `time scale ${state.timeScale}`);

    // Turned upright, the run pauses and the turn screen covers it; turned back, it stays
    // paused until Resume.
    await page.waitForTimeout(500);
    await page.setViewportSize({ width: height, height: width });
    state = await waitFor(page, (d) => isPaused(d), 3000);
    const t0 = state.time;
    await page.waitForTimeout(1000);
    state = await dump(page);
    check(`${label}: portrait pauses the run`, isPaused(state) && state.timeScale === 0 && state.time === t0,
          `time scale ${state.timeScale}, time ${t0} -> ${state.time}`);
    await save('turn');
    shot = await devicePixels(page);
    check(`${label}: the turn screen covers the game`,
          shot.h > shot.w && boundingBox(shot, [0, 0, height, width], ([r, g, b]) => r > 240 && g > 190 && b < 110).w > 50,
          'no yellow words');
    await page.setViewportSize(viewport);
    await page.waitForTimeout(500);
    state = await dump(page);
    check(`${label}: turned back, the run waits for Resume`, isPaused(state) && state.timeScale === 0,
          `time scale ${state.timeScale}`);

    // The quit dialog: Menu by touch, then the phone's back key; No by touch closes it.
    await tapButton(page, 'menuBtn');
    state = await waitForScene(page, 'Menu');
    await waitFor(page, (d) => d.scene === 'Menu' && d.gui.some((g) => g.name === 'playBtn'));
    await page.evaluate(() => history.back());
    await page.waitForTimeout(500);
    await closeAdsByTouch(page, viewport);  // the house ad the dialog asks for
    state = await waitFor(page, (d) => d.gui.some((g) => g.name === 'noBtn'));
    check(`${label}: the back key opens the quit dialog`, state.gui.some((g) => g.name === 'yesBtn'),
          state.gui.map((g) => g.name).join(' '));
    await save('quit');
    await tapButton(page, 'noBtn');
    state = await waitFor(page, (d) => !d.gui.some((g) => g.name === 'noBtn'));
    check(`${label}: No closes it`, state.gui.some((g) => g.name === 'playBtn'), state.gui.map((g) => g.name).join(' '));

    // Yes: the closing screen in the game's look, whose PLAY AGAIN starts the game at its menu.
    await page.evaluate(() => history.back());
    await page.waitForTimeout(500);
    await closeAdsByTouch(page, viewport);
    await waitFor(page, (d) => d.gui.some((g) => g.name === 'yesBtn'));
    await tapButton(page, 'yesBtn');
    const ended = await page.waitForFunction(() => getComputedStyle(document.getElementById('ended')).display !== 'none',
                                             null, { timeout: 15000 }).then(() => true, () => false);
    const again = page.locator('#play-again');
    check(`${label}: Yes shows the closing screen with PLAY AGAIN, in the pixel font`,
          ended && (await again.isVisible()) && (await again.textContent()) === 'PLAY AGAIN' &&
          /Updraft Pixel/.test(await again.evaluate((e) => getComputedStyle(e).fontFamily)));
    await save('ended');
    await again.tap();
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 60000 });
    state = await waitFor(page, (d) => d.scene === 'Menu' && d.gui.some((g) => g.name === 'playBtn'));
    check(`${label}: PLAY AGAIN returns to the menu`, state.scene === 'Menu' &&
          state.gui.some((g) => g.name === 'playBtn'), state.scene);
  } finally {
    await context.close();
  }
}

const site = await serve(siteDir);
const promoSite =
  join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'promo', 'promo_site');
const promo = await serve(promoSite, { port: 8765, cors: true });
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  // Chromium's sandbox refuses to run as root; software WebGL in a headless machine.
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });

  const firstFrame = await openGame(page, site.url);
  console.log(`first frame ${firstFrame} ms after navigation`);
  await page.waitForTimeout(1000);
  let state = await dump(page);
  check('the menu scene runs', state.scene === 'Menu', state.scene);
  // The house-ad picture, decoded by the browser off the page's thread, is ready in the menu.
  for (let i = 0; i < 50 && state.houseAd?.status !== 'Ad Loaded....'; ++i) {
    await page.waitForTimeout(100);
    state = await dump(page);
  }
  check('the house-ad picture is decoded', state.houseAd?.status === 'Ad Loaded....' &&
        JSON.stringify(state.houseAd?.picture?.size) === '[800,500]', JSON.stringify(state.houseAd));

  // The menu as the desktop smoke test sees it: sky above, green hills below, the orange Play.
  const at = await pixels(page);
  const sky = at(1100, 200), ground = at(640, 790), play = at(500, 520);
  check('sky is blue', sky[2] > 150 && sky[2] > sky[0] + 60, String(sky));
  check('ground is green', ground[1] > ground[0] + 20 && ground[1] > ground[2] + 20, String(ground));
  check('the Play button is drawn', play[0] > play[1] + 40 && play[1] > play[2], String(play));

  // Rate and more games open the store's web page in a new tab (a page cannot open market:).
  await page.evaluate(() => {
    window.openedLinks = [];
    window.open = (url, target) => { window.openedLinks.push([url, target]); return null; };
  });
  check('Rate is clickable', await clickButton(page, 'likeBtn'));
  check('More games is clickable', await clickButton(page, 'moreBtn'));
  let opened = [];
  for (let i = 0; i < 20 && opened.length < 2; ++i) {
    await page.waitForTimeout(100);
    opened = await page.evaluate(() => window.openedLinks);
  }
  check('Rate opens the game\'s store page in a new tab', opened[0]?.[1] === '_blank' &&
        opened[0]?.[0] === 'https://play.google.com/store/apps/details?id=com.updraft.glider', JSON.stringify(opened));
  check('More games opens the maker\'s games in the store in a new tab', opened[1]?.[1] === '_blank' &&
        /^https:\/\/play\.google\.com\/store\/search\?q=pub:/.test(opened[1]?.[0] ?? ''), JSON.stringify(opened));

  // Play, then the ring course: the level loads with its glider.
  check('Play is clickable', await clickButton(page, 'playBtn'));
  await page.waitForTimeout(300);
  // Browsers start sound at the first touch or click: the menu's music then plays.
  const sound = await page.evaluate(() => Module.audio && {
    state: Module.audio.context.state,
    playing: Object.values(Module.audio.sources).filter((e) => e.node && !e.ended).length,
  });
  check('the menu music plays after the first click', sound && sound.state === 'running' && sound.playing > 0,
        JSON.stringify(sound));
  state = await dump(page);
  check('Play opens the mode select', state.gui.some((g) => g.name === 'mode2'), JSON.stringify(state.gui.map((g) => g.name)));
  check('the ring course is clickable', await clickButton(page, 'mode1'));
  state = await waitForScene(page, 'GamePlay');
  check('the ring course loads', state.scene === 'GamePlay' && !!state.glider, state.scene);
  check('the mode is stored', state.settings.mode === 2, JSON.stringify(state.settings.mode));

  // The browser's back navigation is the phone's back key: it pauses the run, and the page
  // stays; Resume carries on.
  const paused = (d) => d.objects.find((o) => o.name === 'RingController')?.components?.Ring?.isGP;
  await page.waitForTimeout(500);
  const running = !paused(await dump(page));
  await page.evaluate(() => history.back());
  await page.waitForTimeout(500);
  state = await dump(page);
  check('back navigation pauses the run', running && paused(state) === true && state.timeScale === 0 &&
        state.scene === 'GamePlay', `${state.scene}, time scale ${state.timeScale}`);
  await clickButton(page, 'resumeBtn');
  await page.waitForTimeout(300);
  state = await dump(page);
  check('Resume carries on', !paused(state) && state.timeScale === 1, `time scale ${state.timeScale}`);

  // The page going hidden (another app, the phone locked) pauses as the back key does.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(300);
  state = await dump(page);
  check('a hidden page pauses the run', paused(state) === true && state.timeScale === 0, `time scale ${state.timeScale}`);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await clickButton(page, 'resumeBtn');
  await page.waitForTimeout(300);

  // On a laptop (no motion sensor) the right arrow key tilts the phone right: a right turn.
  await page.waitForTimeout(500);
  const heading = async () => (await dump(page)).glider.euler[1];
  const turn = (from, to) => ((to - from + 540) % 360) - 180;
  let before = await heading();
  await page.keyboard.down('ArrowRight');
  await waitGameSeconds(page, 1.5);
  await page.keyboard.up('ArrowRight');
  let after = await heading();
  check('the right arrow key turns the glider right', turn(before, after) > 10, `heading ${before.toFixed(1)} -> ${after.toFixed(1)}`);

  // Then the phone's motion sensor takes over: tilted left (the left edge down), it turns left.
  await sendTilt(page, [0, 0, -1]);
  await waitGameSeconds(page, 1);
  before = await heading();
  await waitGameSeconds(page, 1.5, () => sendTilt(page, [-0.5, 0, -0.87]));
  after = await dump(page);
  check('a device-motion tilt turns the glider', turn(before, after.glider.euler[1]) < -10, `heading ${before.toFixed(1)} -> ${after.glider.euler[1].toFixed(1)}`);

  // HUD text comes from the glyph atlas: near-white pixels inside the first label.
  const label = after.gui.find((g) => g.kind === 'label' && g.text);
  if (label) {
    const shot = await pixels(page);
    let bright = 0;
    for (let x = label.rect[0]; x < label.rect[0] + label.rect[2]; x += 2)
      for (let y = label.rect[1]; y < label.rect[1] + label.rect[3]; y += 2) {
        const p = shot(x, y);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++bright;
      }
    check('HUD text is drawn', bright > 10, `"${label.text}": ${bright} bright samples`);
  } else {
    check('HUD text is drawn', false, 'no label in the HUD');
  }

  // The stored settings survive a reload of the page (they live in IndexedDB).
  await page.waitForTimeout(1500);
  await openGame(page, site.url);
  state = await dump(page);
  check('a stored setting survives a reload', state.settings.mode === 2, JSON.stringify(state.settings));

  // A damaged stored record: the game says so once and starts from defaults.
  await page.evaluate(() => new Promise((done) => {
    FS.writeFile('/data/settings.json', '{"ints": {"mode": 2');
    Module.storageChanged('/data/settings.json');
    const stored = () => {
      const s = Module.storageState();
      if (s.waiting || s.copying) setTimeout(stored, 20); else done();
    };
    stored();
  }));
  await openGame(page, site.url);
  await page.waitForTimeout(300);
  state = await dump(page);
  check('a damaged stored record starts from defaults', state.scene === 'Menu' && !state.settings.mode &&
        state.log.some((l) => l.includes('settings.json')), JSON.stringify(state.log));

  // The ad bridge: a test network connected before the game starts, on a page of its own.
  const bridged = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
  bridged.on('pageerror', (e) => errors.push(String(e)));
  await bridged.route('**/ad_images/**', (r) => r.abort());  // no house ads in the way
  await bridged.addInitScript(() => {
    window.adCalls = [];
    const kinds = {};
    let interstitialLoads = 0;
    window.UpdraftAds = { network: {
      createBanner(id, unit, size, position) { kinds[id] = 'banner'; adCalls.push(`banner ${id} ${size} ${position}`); },
      createInterstitial(id) { kinds[id] = 'interstitial'; adCalls.push(`interstitial ${id}`); },
      load(id) {
        adCalls.push(`load ${id}`);
        // The first interstitial gets no fill; the answers come on a later turn of the event loop.
        const fail = kinds[id] === 'interstitial' && interstitialLoads++ === 0;
        setTimeout(() => UpdraftAds.notify(id, fail ? 'failedToLoad' : 'loaded', { message: 'No fill' }), 20);
      },
      show(id) { adCalls.push(`show ${id}`); window.shownAd = id; setTimeout(() => UpdraftAds.notify(id, 'opening'), 0); },
      destroy(id) { adCalls.push(`destroy ${id}`); },
      videoReady() { return false; },
    } };
  });
  const bridgeLog = [];
  const bridgeDump = async () => { const d = await dump(bridged); bridgeLog.push(...d.log); return d; };
  // Clicks a button once it is drawn; false when it never is.
  const clickBridged = async (name) => {
    for (let i = 0; i < 50; ++i) {
      const item = (await bridgeDump()).gui.find((g) => g.kind === 'button' && g.name === name);
      if (item) {
        const [x, y] = await pagePoint(bridged, item.rect[0] + item.rect[2] / 2, item.rect[1] + item.rect[3] / 2);
        await bridged.mouse.click(x, y);
        return true;
      }
      await bridged.waitForTimeout(100);
    }
    return false;
  };
  const codesOne = () => bridgeLog.filter((l) => l === '1tttt').length;
  await openGame(bridged, site.url);
  await bridged.waitForTimeout(500);
  state = await bridgeDump();
  const bridgeCalls = async () => bridged.evaluate(() => window.adCalls);
  check('the bridge loads the banner', (await bridgeCalls()).some((c) => /^banner \d+ standard top$/.test(c)) &&
        bridgeLog.includes('HandleAdLoaded event received'), JSON.stringify(await bridgeCalls()));
  check('a failure notification reaches the game',
        bridgeLog.includes('HandleInterstitialFailedToLoad event received with message: No fill'), JSON.stringify(bridgeLog));
  await clickBridged('playBtn');
  await clickBridged('mode1');
  // The first pause finds no interstitial (it asks for one); the second shows it after the wait.
  await clickBridged('pauseBtn');
  await bridged.waitForTimeout(500);
  await clickBridged('resumeBtn');
  await bridged.waitForTimeout(500);
  await clickBridged('pauseBtn');
  await bridged.waitForTimeout(2500);
  const shownAd = await bridged.evaluate(() => window.shownAd);
  const under = await bridgeDump();
  await bridged.waitForTimeout(700);
  // A notification at any moment, between the page's frames: handled, the ad stays up.
  await bridged.evaluate((id) => { UpdraftAds.notify(id, 'leftApplication'); UpdraftAds.notify(9999, 'loaded'); }, shownAd);
  await bridged.waitForTimeout(300);
  const stillUnder = await bridgeDump();
  check('an interstitial is shown on pause', codesOne() === 2 && !!shownAd && (await bridgeCalls()).includes(`show ${shownAd}`), JSON.stringify(await bridgeCalls()));
  check('the game is paused under it', under.frame === stillUnder.frame && under.time === stillUnder.time &&
        stillUnder.settings.isAdsWait === 1, `frame ${under.frame} -> ${stillUnder.frame}`);
  check('a notification arriving at any moment is handled',
        bridgeLog.includes('HandleInterstitialLeftApplication event received') &&
        bridgeLog.some((l) => l.startsWith('ad bridge: notification loaded for ad 9999')), JSON.stringify(bridgeLog));
  await bridged.evaluate((id) => UpdraftAds.notify(id, 'closed'), shownAd);
  await bridged.waitForTimeout(1000);
  state = await bridgeDump();
  check('closing it lets the game go on and asks for the next one',
        state.frame > stillUnder.frame && state.settings.isAdsWait === 0 &&
        bridgeLog.includes('HandleInterstitialClosed event received') &&
        (await bridgeCalls()).filter((c) => c.startsWith('interstitial ')).length >= 3,
        `frame ${stillUnder.frame} -> ${state.frame}; ${JSON.stringify(await bridgeCalls())}`);

  check('the house-ad feed is fetched from the promotion server',
        promo.requests.includes('/ad_images/json_android/com.updraft.glider.json'), promo.requests.join(' '));
  check('no console errors', errors.length === 0, errors.join(' | '));

  for (const shape of [{ width: 915, height: 412, scale: 2.625 }, { width: 844, height: 390, scale: 3 },
                       { width: 1024, height: 768, scale: 2 }])
    await phoneShape(browser, shape, process.env.UPDRAFT_SHOTS);
} finally {
  await browser.close();
  await site.close();
  await promo.close();
}
finish('browser');
