// Frames per second of the browser build in headless Chromium (software WebGL): the ring
// course flown by the autopilot for SECONDS, frames not held to the display's rate.
//
//   node bench/web_frame_rate.mjs SITE_DIR PLAYWRIGHT_CORE_DIR [SECONDS] [SHAPE] [QUERY]
//
// SHAPE: "desktop" (1280 x 800, the default) or "phone" (915 x 412 CSS px at 2.625, touch).
// QUERY is added to the page's address, e.g. "renderScale=1" to hold the 3D view at the
// drawable's full size. Prints {"bench":{"frames":N,"seconds":S,"fps":F,"renderScale":{...}}}
// like the scenario runner's --bench, with the 3D view's render scale at the start and end of
// the measured seconds.
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { serve } from '../tests/web/static_server.mjs';

const [siteDir, playwrightDir, secondsArg, shape = 'desktop', query = ''] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);
const kShapes = {
  desktop: { viewport: { width: 1280, height: 800 } },
  phone: { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
};

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader'],
});
try {
  const context = await browser.newContext(kShapes[shape] || kShapes.desktop);
  const page = await context.newPage();
  const state = async () => JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._updraft_dump())));
  await page.goto(site.url + '?autopilot' + (query ? '&' + query : ''));
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
  const firstFrameMs = await page.evaluate(() => Module.firstFrameMs);
  // Play, then the ring course (the first mode button).
  const box = await page.locator('#canvas').boundingBox();
  for (const name of ['playBtn', 'mode1']) {
    await page.waitForTimeout(300);
    const item = (await state()).gui.find((g) => g.name === name);
    const x = box.x + ((item.rect[0] + item.rect[2] / 2) * box.width) / 1280;
    const y = box.y + ((item.rect[1] + item.rect[3] / 2) * box.height) / 800;
    if (shape === 'phone') await page.touchscreen.tap(x, y); else await page.mouse.click(x, y);
  }
  while ((await state()).scene !== 'GamePlay') await page.waitForTimeout(200);
  await page.waitForTimeout(1000);
  const first = await state();
  const start = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const last = await state();
  const elapsed = (Date.now() - start) / 1000;
  const frames = last.frame - first.frame;
  const scale = (d) => d.renderScale && { scale: +d.renderScale.scale.toFixed(3), level: d.renderScale.level,
                                          changes: d.renderScale.changes };
  console.log(JSON.stringify({ bench: { shape, query, frames, seconds: elapsed, fps: frames / elapsed, firstFrameMs,
                                        renderScale: { start: scale(first), end: scale(last) } } }));
} finally {
  await browser.close();
  await site.close();
}
