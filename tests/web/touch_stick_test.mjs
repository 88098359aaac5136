// The touch stick in a real headless Chromium at a phone's shape (915 x 412 CSS px at 2.625,
// touch only): with no motion events the ring course, started by taps, steers by a finger's
// drag (right turns right, left turns left), a second finger presses pause while the first
// holds the stick, and with motion events flowing (controls AUTO) a drag does not steer.
// With UPDRAFT_SHOTS set, the stick held and both options pages are written there as PNGs.
//
//   node tests/web/touch_stick_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';
import { check, closeAdsByTouch, cssRect, dump, finish, kGravity, openGame, tapButton, waitFor } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);
const shotsDir = process.env.UPDRAFT_SHOTS;
const viewport = { width: 915, height: 412 };
// Waits for `seconds` of game time.
async function waitGameSeconds(page, seconds) {
  const end = (await dump(page)).time + seconds;
  const give = Date.now() + 60000;
  while ((await dump(page)).time < end && Date.now() < give) await page.waitForTimeout(50);
}

const turned = (from, to) => ((to - from + 540) % 360) - 180;  // degrees, right positive

// Fingers through the browser's own touch input (real touch events, one id each).
function fingers(cdp) {
  const down = new Map();
  const send = (type) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: [...down].map(([id, [x, y]]) => ({ x, y, id })),
  });
  return {
    async press(id, x, y) { down.set(id, [x, y]); await send('touchStart'); },
    async move(id, x, y) { down.set(id, [x, y]); await send('touchMove'); },
    // touchEnd names the points that end.
    async lift(id) {
      const [x, y] = down.get(id);
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x, y, id }] });
    },
  };
}

// A drag of `dx` CSS px from a point clear of every button, held for 1.5 s of game time;
// the glider's heading change, degrees right.
async function dragTurn(page, hand, dx) {
  const [x, y] = [viewport.width * 0.7, viewport.height * 0.65];
  const before = (await dump(page)).glider.euler[1];
  await hand.press(1, x, y);
  for (let i = 1; i <= 5; ++i) {
    await hand.move(1, x + (dx * i) / 5, y);
    await page.waitForTimeout(20);
  }
  await waitGameSeconds(page, 1.5);
  const d = await dump(page);
  await hand.lift(1);
  return { turn: turned(before, d.glider.euler[1]), stick: d.controls.stick, mode: d.controls.mode };
}

async function startRingCourse(page) {
  await openGame(page, site.url);
  await page.waitForTimeout(1000);
  await tapButton(page, (g) => g.name === 'playBtn');
  await waitFor(page, (d) => d.gui.some((g) => g.name === 'mode1'));
  await tapButton(page, (g) => g.name === 'mode1');
  return waitFor(page, (d) => d.scene === 'GamePlay' && !!d.glider && d.timeScale === 1, 30000);
}

async function phone(browser) {
  return browser.newContext({ viewport, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
}

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const save = async (page, name) => {
  if (!shotsDir) return;
  mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: join(shotsDir, name + '.png') });
};
try {
  // No motion events: AUTO takes the stick.
  let context = await phone(browser);
  let page = await context.newPage();
  let hand = fingers(await context.newCDPSession(page));
  let state = await startRingCourse(page);
  check('the ring course starts by taps', state.scene === 'GamePlay', state.scene);
  state = await waitFor(page, (d) => d.controls.mode === 'touch', 5000);
  check('with no motion readings AUTO steers by the stick', state.controls.mode === 'touch',
        JSON.stringify(state.controls));
  const right = await dragTurn(page, hand, 60);
  check('a drag right turns the glider right', right.turn >= 20 && right.stick && right.stick[0] > 0.7,
        JSON.stringify(right));
  await page.waitForTimeout(500);
  const left = await dragTurn(page, hand, -60);
  check('a drag left turns it left', left.turn <= -20 && left.stick && left.stick[0] < -0.7,
        JSON.stringify(left));

  // A finger holds the stick; a second taps pause.
  const [x, y] = [viewport.width * 0.7, viewport.height * 0.65];
  await hand.press(1, x, y);
  await hand.move(1, x + 30, y - 10);
  await page.waitForTimeout(300);
  state = await dump(page);
  check('the stick draws while held', state.gui.some((g) => g.name === 'stick_ring.png') &&
        state.gui.some((g) => g.name === 'stick_knob.png'), JSON.stringify(state.controls));
  await save(page, 'stick');
  const pause = state.gui.find((g) => g.name === 'pauseBtn');
  const [px, py, pw, ph] = await cssRect(page, pause.rect);
  await hand.press(2, px + pw / 2, py + ph / 2);
  await page.waitForTimeout(100);
  await hand.lift(2);
  await closeAdsByTouch(page, viewport);  // the pause's interstitial, the stick's finger still down
  state = await waitFor(page, (d) => d.gui.some((g) => g.name === 'resumeBtn') && d.timeScale === 0);
  check('a second finger presses pause while the first holds the stick',
        state.timeScale === 0 && state.gui.some((g) => g.name === 'title_paused.png'),
        state.gui.map((g) => g.name).join(' '));
  await hand.lift(1);
  await page.waitForTimeout(300);
  state = await dump(page);
  check('the stick lets go on the pause screen', state.controls.stick === null && state.timeScale === 0,
        JSON.stringify(state.controls));

  // The options, both pages, at this shape.
  if (await tapButton(page, (g) => g.name === 'optionsBtn')) {
    await waitFor(page, (d) => d.gui.some((g) => g.name === 'title_options.png'));
    await save(page, 'options-1');
    await tapButton(page, (g) => g.text === 'MORE OPTIONS');
    state = await waitFor(page, (d) => d.gui.some((g) => g.text === 'CONTROLS'));
    check('the options\' second page has a row for the controls', state.gui.some((g) => g.text === 'CONTROLS'),
          state.gui.map((g) => g.text).filter((t) => t).join(' '));
    await save(page, 'options-2');
  }
  await context.close();

  // Motion events flowing: AUTO keeps to tilt, and a drag does not steer.
  context = await phone(browser);
  page = await context.newPage();
  hand = fingers(await context.newCDPSession(page));
  await page.addInitScript((g) => {
    setInterval(() => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: 0, y: 0, z: g },
      acceleration: { x: 0, y: 0, z: 0 }, rotationRate: { alpha: 0, beta: 0, gamma: 0 }, interval: 16,
    })), 30);
  }, kGravity);
  state = await startRingCourse(page);
  await page.waitForTimeout(1500);
  const still = await dragTurn(page, hand, 60);
  check('with motion readings flowing AUTO keeps to tilt: a drag does not steer',
        still.mode === 'tilt' && still.stick === null && Math.abs(still.turn) < 5, JSON.stringify(still));
  await context.close();
} finally {
  await browser.close();
  await site.close();
}
finish('touch stick');
