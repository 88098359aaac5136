// How soon a player sees the menu: the browser build opened in headless Chromium at a phone's
// shape (915 x 412 CSS pixels at a device pixel ratio of 2.625, touch only), unthrottled, a new
// browser for each visit (nothing cached, the page's first WebGL context). Per visit: the end of
// the game's first frame (the page's "updraft-first-frame" mark, set once the frame is drawn)
// and the next animation frame after it (about when it is on screen), in ms from navigation;
// and the page's long tasks (over 50 ms), which hold its thread. With two sites the visits take
// turns (which goes first alternates) and the medians of each are printed.
//
//   node bench/web_first_frame.mjs PLAYWRIGHT_CORE_DIR RUNS SITE_DIR [SITE_DIR_B]
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { serve } from '../tools/web/serve_compressed.mjs';

const [playwrightDir, runsArg, ...sites] = process.argv.slice(2);
const runs = Number(runsArg || 5);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

async function visit(url) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader',
      '--use-angle=swiftshader'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625,
                                         isMobile: true, hasTouch: true });
    await page.addInitScript(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push(Math.round(e.duration));
      }).observe({ type: 'longtask', buffered: true });
      new PerformanceObserver((list) => {
        if (list.getEntriesByName('updraft-first-frame').length)
          requestAnimationFrame(() => { window.shownMs = performance.now(); });
      }).observe({ type: 'mark' });
    });
    await page.goto(url);
    await page.waitForFunction(() => window.shownMs, null, { timeout: 60000 });
    await page.waitForTimeout(500);
    return await page.evaluate(() => ({
      drawn: performance.getEntriesByName('updraft-first-frame')[0].startTime,
      shown: window.shownMs,
      longTasks: window.longTasks,
    }));
  } finally {
    await browser.close();
  }
}

const servers = await Promise.all(sites.map((s) => serve(s)));
const results = sites.map(() => []);
for (let i = 0; i < runs; ++i) {
  const order = sites.map((_, k) => k);
  if (i % 2) order.reverse();
  for (const k of order) {
    const r = await visit(servers[k].url);
    results[k].push(r);
    console.log(`run ${i + 1} ${'AB'[k]}: first frame drawn ${r.drawn.toFixed(0)} ms, shown ` +
                `${r.shown.toFixed(0)} ms; long tasks ${r.longTasks.join(' ')}`);
  }
}
const median = (v) => {
  const s = [...v].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
results.forEach((res, k) => {
  const blocking = res.map((r) => r.longTasks.reduce((t, d) => t + d - 50, 0));
  console.log(`${'AB'[k]} ${sites[k]}: median first frame drawn ${median(res.map((r) => r.drawn)).toFixed(0)} ms, ` +
              `shown ${median(res.map((r) => r.shown)).toFixed(0)} ms, blocking (sum of long tasks less 50 ms) ` +
              `${median(blocking).toFixed(0)} ms (${runs} runs)`);
});
await Promise.all(servers.map((s) => s.close()));
