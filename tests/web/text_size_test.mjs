// Text a player can read on a phone held sideways (915 x 412 CSS px at 2.625, 844 x 390 at 3),
// measured on screenshots: in each text's rectangle, the tallest run of pixel rows holding
// the text's colour is its capital height, in CSS px. Every caption, label and value comes to
// 9 CSS px at least, the HUD's captions to 10; the pause screen's buttons, one size, show one
// caption size. Screens: the menu, its options and history pages, a level's loading screen,
// the HUD in flight (both modes), the guide's distance, the pause and game-over screens with
// the game-over reason line.
//
//   node tests/web/text_size_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// With UPDRAFT_SHOTS set, each shape's screens are written there as PNGs. Prints one line per
// check and a summary line; exits 1 when a check failed.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';
import { check, dump, finish, openGame, pngPixels } from './game_page.mjs';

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

// The canvas as drawn, in device pixels.
async function devicePixels(page) {
  const png = await page.locator('#canvas').screenshot();
  const data = await pngPixels(page, png);
  const box = await page.locator('#canvas').boundingBox();
  return { ...data, scale: data.w / box.width, sx: data.w / 1280, sy: data.h / 800 };
}

// The capital height, in CSS px, of the text coloured `colour` (each channel within `tol`)
// in the canvas rect `r`: the longest run of rows with at least two such pixels.
function capHeight(shot, r, colour, tol) {
  const x0 = Math.max(0, Math.ceil(r[0] * shot.sx)), x1 = Math.min(shot.w, (r[0] + r[2]) * shot.sx);
  const y0 = Math.max(0, Math.ceil(r[1] * shot.sy)), y1 = Math.min(shot.h, (r[1] + r[3]) * shot.sy);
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

async function cssRect(page, [x, y, w, h]) {
  const box = await page.locator('#canvas').boundingBox();
  const sx = box.width / 1280, sy = box.height / 800;
  return [box.x + x * sx, box.y + y * sy, w * sx, h * sy];
}

async function tapButton(page, name) {
  const item = (await dump(page)).gui.find((g) => g.kind === 'button' && g.name === name);
  if (!item) return false;
  const [x, y, w, h] = await cssRect(page, item.rect);
  await page.touchscreen.tap(x + w / 2, y + h / 2);
  return true;
}

async function waitFor(page, what, timeout = 15000) {
  const end = Date.now() + timeout;
  let d = await dump(page);
  while (!what(d) && Date.now() < end) {
    await page.waitForTimeout(100);
    d = await dump(page);
  }
  return d;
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

// Waits for the level `scene` after a mode button, measuring its loading screen on the way.
async function startLevel(page, label, mode, scene, picture, save) {
  await tapButton(page, 'playBtn');
  await waitFor(page, (d) => has(d, mode));
  await tapButton(page, mode);
  await waitFor(page, (d) => has(d, picture), 5000);
  const shot = await devicePixels(page);
  await save(`loading_${scene}`);
  // The sentence under the card's picture, in white (the card fills the rect's height).
  measured(label, `${scene} loading sentence`, capHeight(shot, [170, 570, 942, 60], ART_WHITE, 60), kFloor);
  return waitFor(page, (d) => d.scene === scene && d.glider && d.timeScale === 1, 20000);
}

async function phoneShape(browser, site, { width, height, scale }, shotsDir) {
  const label = `${width}x${height}`;
  const viewport = { width, height };
  const context = await browser.newContext({ viewport, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const save = async (name) => {
    if (!shotsDir) return;
    mkdirSync(join(shotsDir, label), { recursive: true });
    await page.screenshot({ path: join(shotsDir, label, name + '.png') });
  };
  try {
    await openGame(page, site.url);
    let d = await waitFor(page, (s) => has(s, 'playBtn'));
    await page.waitForTimeout(1000);
    let shot = await devicePixels(page);
    await save('menu');
    const rate = capHeight(shot, [21, 697, 201, 75], ART_WHITE, 60);
    const more = capHeight(shot, [1057, 697, 201, 75], ART_WHITE, 60);
    measured(label, 'RATE', rate, kFloor);
    measured(label, 'MORE GAMES', more, kFloor);
    check(`${label}: RATE and MORE GAMES, one size, share a caption size`, Math.abs(rate - more) <= 0.5,
          `${rate.toFixed(1)} and ${more.toFixed(1)} CSS px`);

    // The options page, then the history page (no flights yet: its hint).
    for (const [open, page_] of [['optionsBtn', 'options'], ['historyBtn', 'history']]) {
      await tapButton(page, open);
      d = await waitFor(page, (s) => has(s, 'pageBackBtn'));
      await page.waitForTimeout(500);
      d = await dump(page);
      shot = await devicePixels(page);
      await save(page_);
      measureLabels(`${label} ${page_}`, shot, d.gui);
      await tapButton(page, 'pageBackBtn');
      await waitFor(page, (s) => has(s, 'playBtn') && !has(s, 'pageBackBtn'));
    }

    // The landing mode: its loading screen, the HUD, the pause screen, a game over.
    d = await startLevel(page, label, 'mode2', 'City', 'loading_landing.png', save);
    await page.waitForTimeout(1500);
    d = await dump(page);
    shot = await devicePixels(page);
    await save('flight_City');
    measureHud(`${label} City`, shot, d);

    // The pause asks for an ad, which may cover the screen a while: tapped until it is up.
    for (let tries = 0; tries < 4 && !has(d, 'resumeBtn'); ++tries) {
      if (has(d, 'pauseBtn')) await tapButton(page, 'pauseBtn');
      await closeAds(page, viewport);
      d = await waitFor(page, (s) => has(s, 'resumeBtn'), 5000);
    }
    await page.waitForTimeout(300);
    shot = await devicePixels(page);
    await save('pause');
    const sizes = ['resumeBtn', 'restartBtn', 'menuBtn'].map((name) => {
      const item = d.gui.find((g) => g.name === name);
      if (!item) return check(`${label}: the pause screen shows ${name}`, false), 0;
      return measured(label, `pause ${name} caption`, capHeight(shot, item.rect, ART_WHITE, 60), kFloor);
    });
    check(`${label}: the pause screen's buttons share a caption size`,
          Math.max(...sizes) - Math.min(...sizes) <= 0.5, sizes.map((s) => s.toFixed(1)).join(', '));
    await tapButton(page, 'resumeBtn');
    await waitFor(page, (s) => s.timeScale === 1);

    // A climb held too long breaks the glider: the game-over screen and its reason line.
    await page.keyboard.down('ArrowDown');
    d = await waitFor(page, (s) => has(s, 'title_game_over.png'), 40000);
    await page.keyboard.up('ArrowDown');
    await closeAds(page, viewport);
    d = await waitFor(page, (s) => has(s, 'title_game_over.png') && (s.guide || []).some((g) => g.name === 'guideReason'));
    shot = await devicePixels(page);
    await save('game_over');
    const reason = (d.guide || []).find((g) => g.name === 'guideReason');
    check(`${label}: the game over shows its reason`, !!reason, JSON.stringify(d.guide));
    if (reason) measureLabels(`${label} game over`, shot, [reason]);
    measureLabels(`${label} game over`, shot, d.gui);

    // The ring course: its loading screen, the score panel and the guide's distance.
    await tapButton(page, 'menuBtn');
    await waitFor(page, (s) => s.scene === 'Menu' && has(s, 'playBtn'), 20000);
    await closeAds(page, viewport);
    d = await startLevel(page, label, 'mode1', 'GamePlay', 'loading_rings.png', save);
    await closeAds(page, viewport);
    await page.waitForTimeout(1000);
    d = await dump(page);
    shot = await devicePixels(page);
    await save('flight_GamePlay');
    measureHud(`${label} GamePlay`, shot, d);
    // The guide, whenever it shows a distance: measured in a frame between two dumps that
    // both have it (it moves little from frame to frame).
    let guideHeight = null, text = '';
    for (const end = Date.now() + 30000; Date.now() < end && guideHeight === null;) {
      const before = await dump(page);
      const g0 = (before.guide || []).find((g) => g.name === 'guideDistance');
      if (!g0) { await page.waitForTimeout(100); continue; }
      const s = await devicePixels(page);
      const g1 = ((await dump(page)).guide || []).find((g) => g.name === 'guideDistance');
      if (!g1) continue;
      const x = Math.min(g0.rect[0], g1.rect[0]) - 10, y = Math.min(g0.rect[1], g1.rect[1]) - 10;
      const r = [x, y, Math.max(g0.rect[0], g1.rect[0]) + g0.rect[2] + 10 - x,
                 Math.max(g0.rect[1], g1.rect[1]) + g0.rect[3] + 10 - y];
      guideHeight = capHeight(s, r, GUIDE, 24);
      text = g0.text;
      await save('guide');
    }
    check(`${label}: the guide shows a distance`, guideHeight !== null);
    if (guideHeight !== null) measured(label, `guide distance "${text}"`, guideHeight, kFloor);
  } finally {
    await context.close();
  }
}

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  for (const shape of [{ width: 915, height: 412, scale: 2.625 }, { width: 844, height: 390, scale: 3 }])
    await phoneShape(browser, site, shape, process.env.UPDRAFT_SHOTS);
} finally {
  await browser.close();
  await site.close();
}
finish('text size');
