// The browser build in a real headless Chromium, served from 127.0.0.1: the page loads without
// console errors, the menu draws, Play and a mode load the level, back navigation pauses, the
// arrow keys and then a device-motion tilt steer the glider, and stored settings survive a reload (and a damaged stored record does not stop
// the game); a test ad network connected to the page's ad bridge loads a banner, fails a load,
// and shows an interstitial on pause with the game paused under it.
//
// The house-ad feed comes from the local promotion server (tools/promo_site) on 127.0.0.1:8765,
// the build's default address.
//
//   node tests/web/browser_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

const kGravity = 9.80665;
const results = [];

function check(name, ok, detail = '') {
  results.push(ok);
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

async function dump(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._updraft_dump())));
}

// Waits for the game's first frame; returns milliseconds from navigation to it.
async function openGame(page, url) {
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
  return Date.now() - start;
}

// The page position of a point of the 1280 x 800 reference canvas.
async function pagePoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + (x * box.width) / 1280, box.y + (y * box.height) / 800];
}

async function clickButton(page, name) {
  const item = (await dump(page)).gui.find((g) => g.kind === 'button' && g.name === name);
  if (!item) return false;
  const [x, y] = await pagePoint(page, item.rect[0] + item.rect[2] / 2, item.rect[1] + item.rect[3] / 2);
  await page.mouse.click(x, y);
  return true;
}

// A device-motion event as a phone lying in `tilt` sends it (the reaction to gravity, m/s^2).
async function sendTilt(page, [x, y, z]) {
  await page.evaluate(([ax, ay, az]) => {
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: ax, y: ay, z: az },
      acceleration: { x: 0, y: 0, z: 0 }, rotationRate: { alpha: 0, beta: 0, gamma: 0 }, interval: 16,
    }));
  }, [-x * kGravity, -y * kGravity, -z * kGravity]);
}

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

// Pixels of the canvas as a player sees them: [r, g, b] at reference-canvas points.
async function pixels(page) {
  const png = await page.locator('#canvas').screenshot();
  const data = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return { w: img.width, h: img.height, rgba: Array.from(ctx.getImageData(0, 0, img.width, img.height).data) };
  }, png.toString('base64'));
  return (x, y) => {
    const px = Math.floor((x * data.w) / 1280), py = Math.floor((y * data.h) / 800);
    const i = (py * data.w + px) * 4;
    return [data.rgba[i], data.rgba[i + 1], data.rgba[i + 2]];
  };
}

const site = await serve(siteDir);
const promoSite = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'promo_site');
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
    FS.syncfs(false, done);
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
} finally {
  await browser.close();
  await site.close();
  await promo.close();
}
const failed = results.filter((r) => !r).length;
console.log(`browser tests: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
