// Frames per second of the browser build in headless Chromium (software WebGL): the ring course
// flown by the autopilot for SECONDS, with the browser's frame-rate limit and vsync off, so the
// figure is what the game draws, not the display's 60 Hz. SHAPE is WIDTHxHEIGHT or
// WIDTHxHEIGHTxSCALE in CSS pixels (default 1280x800); one with a scale is a phone (touch only).
// QUERY is added to the page's address, e.g. "renderScale=1" to hold the 3D view at the
// drawable's full size.
//
//   node bench/web_frame_rate.mjs SITE_DIR PLAYWRIGHT_CORE_DIR [SECONDS] [SHAPE] [QUERY]
//
// With WEB_GL=llvmpipe the page draws through Chromium's GL backend (ANGLE over desktop GL) on
// Mesa's llvmpipe, in a window on the X display in DISPLAY (run it under xvfb-run, LP_NUM_THREADS
// set), the rasteriser the desktop build uses; the output then has the WebGL renderer's name.
// With WEB_TRACE=FILE a Chromium trace of the measured seconds is written there (open it in
// Perfetto or chrome://tracing).
//
// Prints {"bench":{"frames":N,"seconds":S,"fps":F,"canvas":[W,H],"renderScale":{...}}} like the
// scenario runner's --bench, with the canvas's size in drawn pixels and the 3D view's render
// scale at the start and end of the measured seconds.
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { serve } from '../tests/web/static_server.mjs';

const [siteDir, playwrightDir, secondsArg, shapeArg, query = ''] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const [width, height, scale] = (shapeArg || '1280x800').split('x').map(Number);
const phone = scale !== undefined;
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

const site = await serve(siteDir);
const llvmpipe = process.env.WEB_GL === 'llvmpipe';
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  // Headful on llvmpipe: the page is presented to the X server as the desktop's window is.
  headless: !llvmpipe,
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []),
    ...(llvmpipe ? ['--use-gl=angle', '--use-angle=gl', '--ignore-gpu-blocklist']
                 : ['--enable-unsafe-swiftshader', '--use-angle=swiftshader']),
    '--disable-frame-rate-limit', '--disable-gpu-vsync'],
});
try {
  const page = await browser.newPage({
    viewport: { width, height },
    ...(phone ? { deviceScaleFactor: scale, isMobile: true, hasTouch: true } : {}),
  });
  const state = async () => JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._updraft_dump())));
  await page.goto(site.url + '?autopilot' + (query ? '&' + query : ''));
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
  const firstFrameMs = await page.evaluate(() => Module.firstFrameMs);
  // Play, then the ring course (the first mode button), pressed where the canvas shows them.
  for (const name of ['playBtn', 'mode1']) {
    await page.waitForTimeout(300);
    const item = (await state()).gui.find((g) => g.name === name);
    const box = await page.locator('#canvas').boundingBox();
    const x = box.x + ((item.rect[0] + item.rect[2] / 2) * box.width) / 1280;
    const y = box.y + ((item.rect[1] + item.rect[3] / 2) * box.height) / 800;
    if (phone) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
  }
  while ((await state()).scene !== 'GamePlay') await page.waitForTimeout(200);
  await page.waitForTimeout(1000);
  const trace = process.env.WEB_TRACE;
  if (trace) {
    await browser.startTracing(page, { path: trace, screenshots: false, categories: [
      // Few categories: heavier ones cost the page more frames than they tell.
      'toplevel', 'blink', 'cc', 'gpu', 'viz'] });
  }
  const first = await state();
  const start = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const last = await state();
  const elapsed = (Date.now() - start) / 1000;
  if (trace) await browser.stopTracing();
  const frames = last.frame - first.frame;
  const canvas = await page.evaluate(() => {
    const c = document.querySelector('#canvas');
    return [c.width, c.height];
  });
  // For this report only; the game never reads it.
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return gl ? gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) : null;
  });
  const renderScale = (d) => d.renderScale && { scale: +d.renderScale.scale.toFixed(3),
                                                level: d.renderScale.level, changes: d.renderScale.changes };
  console.log(JSON.stringify({ bench: { shape: shapeArg || '1280x800', query, frames, seconds: elapsed,
                                        fps: frames / elapsed, canvas, firstFrameMs, renderer,
                                        renderScale: { start: renderScale(first), end: renderScale(last) } } }));
} finally {
  await browser.close();
  await site.close();
}
