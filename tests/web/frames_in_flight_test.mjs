// The page's frames keep pace with the GPU in a real headless Chromium at a phone's shape (915 x
// 412 CSS px at 2.625, touch only), a level flown by the autopilot with the browser's frame-rate
// limit off: the game never has more than four frames' GL work outstanding (a fence each, made
// and let go by the game), its time keeps up with real time, a second in which the GPU does not
// answer does not end the pacing, and it keeps flying when the browser's fences never signal or
// cannot be made.
//
//   node tests/web/frames_in_flight_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';
import { check, dump, finish, openGame, waitFor } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);
const kNotDone = 'render: a frame\'s GPU work was not done after 0.5 s; frames go on unpaced';

// Counts the fences the page holds; `fences` says how the browser's fences behave.
function watchFences(fences) {
  const gl = WebGL2RenderingContext.prototype;
  const made = gl.fenceSync, dropped = gl.deleteSync, asked = gl.getSyncParameter;
  const seen = (window.fenceCounts = { made: 0, held: 0, most: 0, madeAfterStall: 0 });
  // 'stall': from 3 s after the first question, the GPU answers "not yet" for a second.
  let stallFrom = null;
  const stalled = () => {
    const now = performance.now();
    if (stallFrom === null) stallFrom = now + 3000;
    return now >= stallFrom && now < stallFrom + 1000;
  };
  gl.fenceSync = function (...args) {
    if (fences === 'none') return null;
    const fence = made.apply(this, args);
    if (fence) {
      ++seen.made;
      if (stallFrom !== null && performance.now() >= stallFrom + 1000) ++seen.madeAfterStall;
      seen.most = Math.max(seen.most, ++seen.held);
    }
    return fence;
  };
  gl.deleteSync = function (fence) {
    if (fence) --seen.held;
    return dropped.call(this, fence);
  };
  gl.getSyncParameter = function (fence, name) {
    if (name === this.SYNC_STATUS && (fences === 'never' || (fences === 'stall' && stalled())))
      return this.UNSIGNALED;
    return asked.call(this, fence, name);
  };
}

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader', '--disable-frame-rate-limit', '--disable-gpu-vsync'],
});
try {
  const cases = [
    { fences: 'real', what: 'fences that signal' },
    { fences: 'stall', what: 'a second of a GPU that does not answer' },
    { fences: 'never', what: 'fences that never signal' },
    { fences: 'none', what: 'no fences to be had' },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: { width: 915, height: 412 },
      deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    await page.addInitScript(watchFences, c.fences);
    await openGame(page, site.url + '?scene=GamePlay&autopilot');
    const start = await waitFor(page, (d) => d.scene === 'GamePlay' && !!d.glider && d.timeScale === 1, 30000);
    await page.waitForTimeout(5000);
    const end = await dump(page);
    const counts = await page.evaluate(() => window.fenceCounts);
    const frames = end.frame - start.frame;
    const said = log.filter((l) => l === kNotDone).length;
    check(`${c.what}: the level keeps flying`, frames >= 25 && end.time - start.time > 1,
          `${frames} frames, ${(end.time - start.time).toFixed(1)} s of game time in 5 s`);
    if (c.fences === 'real') {
      // Unpaced, the page ran a second ahead, then stalled: a stall's game time past a tenth of a
      // second is dropped, and the level flew at 40 % of real time.
      check(`${c.what}: the game's time keeps up with real time`, end.time - start.time >= 3.5,
            `${(end.time - start.time).toFixed(1)} s in 5 s`);
      check(`${c.what}: a fence a frame drawn, never more than four held`,
            counts.made >= frames * 0.9 && counts.most <= 4 && counts.held <= 4, JSON.stringify(counts));
      check(`${c.what}: nothing logged about them`, said === 0, `${said} lines`);
    } else if (c.fences === 'stall') {
      check(`${c.what}: the pacing goes on after it, nothing said`,
            said === 0 && counts.madeAfterStall >= 20 && counts.most <= 4, `${said} lines, ${JSON.stringify(counts)}`);
    } else if (c.fences === 'never') {
      check(`${c.what}: said once, and no fences made after`, said === 1 && counts.made <= 5 && counts.held === 0,
            `${said} lines, ${JSON.stringify(counts)}`);
    } else {
      check(`${c.what}: nothing logged about them`, said === 0, `${said} lines`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  await site.close();
}
finish('frames in flight');
