// Frames per second of the browser build in headless Chromium at 1280 x 800 (software WebGL):
// the ring course flown by the autopilot for SECONDS, frames not held to the display's rate.
//
//   node bench/web_frame_rate.mjs SITE_DIR PLAYWRIGHT_CORE_DIR [SECONDS]
//
// Prints {"bench":{"frames":N,"seconds":S,"fps":F}} like the scenario runner's --bench.
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { serve } from '../tests/web/static_server.mjs';

const [siteDir, playwrightDir, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const state = async () => JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._updraft_dump())));
  await page.goto(site.url + '?autopilot');
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
  // Play, then the ring course (the first mode button).
  for (const name of ['playBtn', 'mode1']) {
    await page.waitForTimeout(300);
    const item = (await state()).gui.find((g) => g.name === name);
    await page.mouse.click(item.rect[0] + item.rect[2] / 2, item.rect[1] + item.rect[3] / 2);
  }
  while ((await state()).scene !== 'GamePlay') await page.waitForTimeout(200);
  await page.waitForTimeout(1000);
  const first = await state();
  const start = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const last = await state();
  const elapsed = (Date.now() - start) / 1000;
  const frames = last.frame - first.frame;
  console.log(JSON.stringify({ bench: { frames, seconds: elapsed, fps: frames / elapsed } }));
} finally {
  await browser.close();
  await site.close();
}
