// Text a player can read on a phone held sideways (915 x 412 CSS px at 2.625, 844 x 390 at 3),
// measured on screenshots: in each text's rectangle, the tallest run of pixel rows holding
// the text's colour is its capital height, in CSS px. Every caption, label and value comes to
// 9 CSS px at least, the HUD's captions to 10; the pause screen's buttons, one size, show one
// caption size. Screens: the menu, its options and history pages, a level's loading screen,
// the HUD in flight (both modes), the guide's distance, the pause and game-over screens with
// the game-over reason line. One play-through: on each screen the page is switched to each
// shape in turn (the game follows the page's size and pixel ratio on the next frame).
//
//   node tests/web/text_size_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// With UPDRAFT_SHOTS set, each shape's screens are written there as PNGs. Prints one line per
// check and a summary line; exits 1 when a check failed.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { serve } from './static_server.mjs';
import { check, dump, finish, openGame, tapButton, waitFor } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

const kFloor = 9, kHudFloor = 10;  // CSS px

// Text colours: the art's captions (tools/art/drawing.py) and the labels' styles
// (tools/scenes/screen_styles.py).
const ART_WHITE = [250, 248, 240], ART_YELLOW = [255, 206, 72];
const WHITE = [255, 255, 255], GOLD = [255, 212, 77], PALE = [196, 227, 245];
const GUIDE = [255, 235, 128];
const kLabelColours = {
  rowText: WHITE, valueText: GOLD, hintText: PALE, choiceBtn: WHITE, recentreBtn: WHITE,
  tabBtn: WHITE, tabBtnOn: WHITE, headText: GOLD, entryText: WHITE, dateText: PALE,
  socreText: WHITE, presText: WHITE, distText: WHITE, speedText: WHITE, coinText: WHITE,
  heiText: WHITE, GOScore: GOLD, GOHScore: GOLD, guideDistance: GUIDE, guideReason: GOLD,
};
// The HUD's panels and the canvas x of each one's caption part (left of its number).
const kPanels = {
  'panel_score.png': 'SCORE', 'panel_coins.png': 'COINS', 'panel_distance.png': 'TARGET',
  'panel_pressure.png': 'PRESSURE', 'panel_speed.png': 'SPEED', 'panel_height.png': 'HEIGHT',
};

const kShapes = [{ width: 915, height: 412, scale: 2.625 }, { width: 844, height: 390, scale: 3 }];

// A screenshot's size and RGBA bytes, decoded here (8-bit RGB or RGBA, not interlaced): far
// quicker than handing millions of numbers back from the page.
function decodePng(png) {
  let at = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') [w, h, type] = [body.readUInt32BE(0), body.readUInt32BE(4), body[9]];
    if (kind === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp, raw = inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(stride * h), rgba = new Uint8Array(w * h * 4);
  for (let y = 0; y < h; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? px[y * stride + i - bpp] : 0, b = y ? px[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y ? px[(y - 1) * stride + i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      px[y * stride + i] = (line[i] + pred) & 255;
    }
  }
  for (let i = 0; i < w * h; ++i) {
    for (let k = 0; k < 3; ++k) rgba[i * 4 + k] = px[i * bpp + k];
    rgba[i * 4 + 3] = bpp === 4 ? px[i * bpp + 3] : 255;
  }
  return { w, h, rgba };
}

// The page as drawn, in device pixels, and where the canvas lies in it; with UPDRAFT_SHOTS
// set, saved as `name`. Taken by the browser itself, which knows the shape set below.
async function devicePixels(page, name) {
  const png = Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64');
  if (name && shotsDir) {
    mkdirSync(join(shotsDir, shapeLabel), { recursive: true });
    writeFileSync(join(shotsDir, shapeLabel, name + '.png'), png);
  }
  const data = decodePng(png);
  const box = await page.locator('#canvas').boundingBox();
  const scale = data.w / (await page.evaluate(() => innerWidth));
  return { ...data, scale, ox: box.x * scale, oy: box.y * scale, sx: box.width * scale / 1280,
           sy: box.height * scale / 800 };
}

const shotsDir = process.env.UPDRAFT_SHOTS;
let shapeLabel = '', cdp = null;

// Puts the page at `shape` and waits until the game draws at it.
async function toShape(page, cdp, { width, height, scale }) {
  shapeLabel = `${width}x${height}`;
  await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await page.waitForFunction(([w, r]) => {
    const c = document.querySelector('#canvas');
    return innerWidth === w && devicePixelRatio === r &&
      c.width === Math.round(c.getBoundingClientRect().width * r);
  }, [width, scale]);
  // Two frames drawn at the new size.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return shapeLabel;
}

// The capital height, in CSS px, of the text coloured `colour` (each channel within `tol`)
// in the canvas rect `r`: the longest run of rows with at least two such pixels.
function capHeight(shot, r, colour, tol) {
  const x0 = Math.max(0, Math.ceil(shot.ox + r[0] * shot.sx));
  const x1 = Math.min(shot.w, shot.ox + (r[0] + r[2]) * shot.sx);
  const y0 = Math.max(0, Math.ceil(shot.oy + r[1] * shot.sy));
  const y1 = Math.min(shot.h, shot.oy + (r[1] + r[3]) * shot.sy);
  let best = 0, run = 0;
  for (let y = y0; y < y1; ++y) {
    let n = 0;
    for (let x = x0; x < x1 && n < 2; ++x) {
      const i = (y * shot.w + x) * 4;
      if (Math.abs(shot.rgba[i] - colour[0]) <= tol && Math.abs(shot.rgba[i + 1] - colour[1]) <= tol &&
          Math.abs(shot.rgba[i + 2] - colour[2]) <= tol) ++n;
    }
    run = n >= 2 ? run + 1 : 0;
    best = Math.max(best, run);
  }
  return best / shot.scale;
}

function measured(label, what, height, floor) {
  check(`${label}: ${what} at least ${floor} CSS px`, height >= floor, `${height.toFixed(1)} CSS px`);
  return height;
}

// Every label and captioned button of the draw list `items` that draws letters or digits.
function measureLabels(label, shot, items, floor = kFloor) {
  for (const item of items) {
    const colour = kLabelColours[item.name];
    if (!colour || !/[A-Za-z0-9]/.test(item.text || '')) continue;
    measured(label, `${item.name} "${item.text}"`, capHeight(shot, item.rect, colour, 24), floor);
  }
}

const has = (d, name) => d.gui && d.gui.some((g) => g.name === name);

// Closes by touch whatever ad covers the game; true once nothing covered it for 2 s.
async function closeAds(page, viewport) {
  const end = Date.now() + 30000;
  let clearSince = Date.now();
  while (Date.now() < end) {
    const d = await dump(page);
    const covered = d.settings.isAdsWait === 1 || !!(d.ads && d.ads.fullScreen) || !!(d.houseAd && d.houseAd.panel);
    if (!covered && Date.now() - clearSince > 2000) return true;
    if (covered) clearSince = Date.now();
    if (d.ads && d.ads.fullScreen) await page.touchscreen.tap(viewport.width - 68, 28);
    else if (d.houseAd && d.houseAd.panel && d.houseAd.closeButton) await tapButton(page, 'houseAdClose');
    await page.waitForTimeout(250);
  }
  return false;
}

// The HUD's captions (art) and numbers (labels), each inside its panel.
function measureHud(label, shot, d) {
  for (const item of d.gui) {
    const caption = kPanels[item.name];
    if (!caption) continue;
    measured(label, `HUD caption ${caption}`, capHeight(shot, item.rect, ART_YELLOW, 60), kHudFloor);
  }
  const panels = d.gui.filter((g) => kPanels[g.name]);
  for (const item of d.gui) {
    if (item.kind !== 'label' || !/[0-9]/.test(item.text || '')) continue;
    const panel = panels.find((p) => p.rect[0] <= item.rect[0] + 50 && item.rect[0] + 50 <= p.rect[0] + p.rect[2]);
    if (!panel) continue;
    const [x, , w] = item.rect, [, py, , ph] = panel.rect;
    measured(label, `HUD ${item.name} "${item.text}"`, capHeight(shot, [x, py, w, ph], WHITE, 24), kFloor);
  }
}

// Waits for the level `scene` after a mode button, measuring its loading screen on the way
// at every shape it stays up for; the shapes measured.
async function startLevel(page, cdp, mode, scene, picture) {
  await tapButton(page, 'playBtn');
  await waitFor(page, (d) => has(d, mode));
  await tapButton(page, mode);
  await waitFor(page, (d) => has(d, picture), 5000);
  const seen = [];
  for (const shape of kShapes) {
    const label = await toShape(page, cdp, shape);
    if (!has(await dump(page), picture)) break;
    const shot = await devicePixels(page, `loading_${scene}`);
    if (!has(await dump(page), picture)) break;
    // The sentence under the card's picture, in white (the card fills the rect's height).
    measured(label, `${scene} loading sentence`, capHeight(shot, [170, 570, 942, 60], ART_WHITE, 60), kFloor);
    seen.push(label);
  }
  await waitFor(page, (d) => d.scene === scene && d.glider && d.timeScale === 1, 20000);
  return seen;
}

// Runs `measure(label)` at each shape in turn.
async function atEachShape(page, cdp, measure) {
  for (const shape of kShapes) await measure(await toShape(page, cdp, shape));
}

async function playThrough(page, cdp) {
  const viewport = { width: kShapes[0].width, height: kShapes[0].height };
  const closeAll = async () => {
    await toShape(page, cdp, kShapes[0]);
    return closeAds(page, viewport);
  };
  await openGame(page, site.url);
  let d = await waitFor(page, (s) => has(s, 'playBtn'));
  await page.waitForTimeout(1000);
  await atEachShape(page, cdp, async (label) => {
    const shot = await devicePixels(page, 'menu');
    const rate = capHeight(shot, [21, 697, 201, 75], ART_WHITE, 60);
    const more = capHeight(shot, [1057, 697, 201, 75], ART_WHITE, 60);
    measured(label, 'RATE', rate, kFloor);
    measured(label, 'MORE GAMES', more, kFloor);
    check(`${label}: RATE and MORE GAMES, one size, share a caption size`, Math.abs(rate - more) <= 0.5,
          `${rate.toFixed(1)} and ${more.toFixed(1)} CSS px`);
  });

  // The options page, then the history page (no flights yet: its hint).
  for (const [open, name] of [['optionsBtn', 'options'], ['historyBtn', 'history']]) {
    await tapButton(page, open);
    await waitFor(page, (s) => has(s, 'pageBackBtn'));
    await page.waitForTimeout(500);
    await atEachShape(page, cdp, async (label) => {
      const items = (await dump(page)).gui;
      measureLabels(`${label} ${name}`, await devicePixels(page, name), items);
    });
    await tapButton(page, 'pageBackBtn');
    await waitFor(page, (s) => has(s, 'playBtn') && !has(s, 'pageBackBtn'));
  }

  // The ring course first (the first level of a fresh install starts without an ad): its
  // loading screen, the HUD, the guide's distance, the pause screen and a game over.
  const loaded = await startLevel(page, cdp, 'mode1', 'GamePlay', 'loading_rings.png');
  await closeAll();
  await page.waitForTimeout(1000);
  await atEachShape(page, cdp, async (label) => {
    const g = await dump(page);
    measureHud(`${label} GamePlay`, await devicePixels(page, 'flight_GamePlay'), g);
  });
  // The guide, whenever it shows a distance: measured in a frame between two dumps that both
  // have it (it moves little from frame to frame).
  await atEachShape(page, cdp, async (label) => {
    let guideHeight = null, text = '';
    for (const end = Date.now() + 30000; Date.now() < end && guideHeight === null;) {
      const g0 = ((await dump(page)).guide || []).find((g) => g.name === 'guideDistance');
      if (!g0) { await page.waitForTimeout(100); continue; }
      const shot = await devicePixels(page, 'guide');
      const g1 = ((await dump(page)).guide || []).find((g) => g.name === 'guideDistance');
      if (!g1) continue;
      const x = Math.min(g0.rect[0], g1.rect[0]) - 10, y = Math.min(g0.rect[1], g1.rect[1]) - 10;
      const r = [x, y, Math.max(g0.rect[0], g1.rect[0]) + g0.rect[2] + 10 - x,
                 Math.max(g0.rect[1], g1.rect[1]) + g0.rect[3] + 10 - y];
      guideHeight = capHeight(shot, r, GUIDE, 24);
      text = g0.text;
    }
    check(`${label}: the guide shows a distance`, guideHeight !== null);
    if (guideHeight !== null) measured(label, `guide distance "${text}"`, guideHeight, kFloor);
  });

  // The pause asks for an ad, which may cover the screen a while: tapped until it is up.
  d = await dump(page);
  for (let tries = 0; tries < 4 && !has(d, 'resumeBtn'); ++tries) {
    if (has(d, 'pauseBtn')) await tapButton(page, 'pauseBtn');
    await closeAll();
    d = await waitFor(page, (s) => has(s, 'resumeBtn'), 5000);
  }
  await page.waitForTimeout(300);
  await atEachShape(page, cdp, async (label) => {
    const items = (await dump(page)).gui;
    const shot = await devicePixels(page, 'pause');
    const sizes = ['resumeBtn', 'restartBtn', 'menuBtn'].map((name) => {
      const item = items.find((g) => g.name === name);
      if (!item) return check(`${label}: the pause screen shows ${name}`, false), 0;
      return measured(label, `pause ${name} caption`, capHeight(shot, item.rect, ART_WHITE, 60), kFloor);
    });
    check(`${label}: the pause screen's buttons share a caption size`,
          Math.max(...sizes) - Math.min(...sizes) <= 0.5, sizes.map((v) => v.toFixed(1)).join(', '));
  });
  await toShape(page, cdp, kShapes[0]);
  await tapButton(page, 'resumeBtn');
  await waitFor(page, (s) => s.timeScale === 1);

  // A climb held too long breaks the glider: the game-over screen and its reason line.
  await page.keyboard.down('ArrowDown');
  await waitFor(page, (s) => has(s, 'title_game_over.png'), 40000);
  await page.keyboard.up('ArrowDown');
  await closeAll();
  await waitFor(page, (s) => has(s, 'title_game_over.png') && (s.guide || []).some((g) => g.name === 'guideReason'));
  await atEachShape(page, cdp, async (label) => {
    const g = await dump(page);
    const shot = await devicePixels(page, 'game_over');
    const reason = (g.guide || []).find((item) => item.name === 'guideReason');
    check(`${label}: the game over shows its reason`, !!reason, JSON.stringify(g.guide));
    if (reason) measureLabels(`${label} game over`, shot, [reason]);
    measureLabels(`${label} game over`, shot, g.gui);
  });

  // The landing mode: its loading screen and the HUD with the coin panel.
  await toShape(page, cdp, kShapes[0]);
  await tapButton(page, 'menuBtn');
  await waitFor(page, (s) => s.scene === 'Menu' && has(s, 'playBtn'), 20000);
  await closeAll();
  loaded.push(...await startLevel(page, cdp, 'mode2', 'City', 'loading_landing.png'));
  for (const shape of kShapes) {
    const label = `${shape.width}x${shape.height}`;
    check(`${label}: a loading screen measured`, loaded.includes(label), loaded.join(', '));
  }
  await closeAll();
  await page.waitForTimeout(1000);
  await atEachShape(page, cdp, async (label) => {
    const g = await dump(page);
    measureHud(`${label} City`, await devicePixels(page, 'flight_City'), g);
  });
}

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  const { width, height, scale } = kShapes[0];
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  cdp = await context.newCDPSession(page);
  await playThrough(page, cdp);
  await context.close();
} finally {
  await browser.close();
  await site.close();
}
finish('text size');
