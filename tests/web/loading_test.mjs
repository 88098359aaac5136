// The page's loading in a real headless Chromium, with downloads held back or failed on
// purpose: the loading screen with its progress bar from the first paint (the game's pixel
// font), a failed download's message and its retry, the menu before the levels' data, and a
// level picked before its data arrived waiting with the bar and then playing.
//
//   node tests/web/loading_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';
import { check, clickButton, dump, finish, openGame } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

// Holds back every request for `file` until the returned function is called.
async function holdBack(page, file) {
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  await page.route('**/' + file, async (route) => {
    await released;
    await route.continue();
  });
  return release;
}

const loadingState = (page) => page.evaluate(() => {
  const screen = document.getElementById('loading');
  const visible = (id) => !document.getElementById(id).hidden;
  return {
    shown: !screen.hidden && getComputedStyle(screen).display !== 'none',
    text: document.getElementById('load-text').textContent,
    error: visible('load-error') ? document.getElementById('load-error').textContent : '',
    retry: visible('load-retry'),
    pixelFont: document.fonts.check('16px "Updraft Pixel"'),
    overGame: screen.classList.contains('over-game'),
  };
});

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  // 1. The menu's data held back: the loading screen shows how far the download is.
  {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    const release = await holdBack(page, 'updraft-menu.data');
    await page.goto(site.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => /[1-9][0-9]*%/.test(document.getElementById('load-text').textContent));
    const state = await loadingState(page);
    check('the loading screen shows from the start, in the pixel font', state.shown && state.pixelFont,
          JSON.stringify(state));
    const share = Number(/(\d+)%/.exec(state.text)[1]);
    check('the bar shows the share downloaded', share > 0 && share < 100, state.text);
    release();
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
    const after = await loadingState(page);
    check('the loading screen goes when the menu is drawn', !after.shown && (await dump(page)).scene === 'Menu',
          JSON.stringify(after));
    await page.close();
  }

  // 2. The menu's data fails once: a message and a retry, which then starts the game.
  {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    let failures = 0;
    await page.route('**/updraft-menu.data', (route) => (failures++ === 0 ? route.abort() : route.continue()));
    await page.goto(site.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => !document.getElementById('load-retry').hidden, null, { timeout: 15000 });
    const state = await loadingState(page);
    check('a failed download says so, with a retry', state.shown && state.retry && /download/i.test(state.error),
          JSON.stringify(state));
    await page.click('#load-retry');
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
    check('the retry loads the game', (await dump(page)).scene === 'Menu' && failures === 2, `${failures} requests`);
    await page.close();
  }

  // 3. The game's code lost once by the worker that compiles it: the page downloads it itself,
  //    with no retry to press.
  {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    let requests = 0;
    await page.route('**/updraft.wasm', (route) => (requests++ === 0 ? route.abort() : route.continue()));
    await page.goto(site.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
    const state = await loadingState(page);
    check('a wasm the worker lost is downloaded by the page, with no retry asked',
          (await dump(page)).scene === 'Menu' && requests === 2 && !state.retry && !state.error,
          `${requests} requests, ${JSON.stringify(state)}`);
    await page.close();
  }

  // 4. The levels' data held back: the menu starts without it; a level picked then waits with
  //    the bar over the menu, and plays once the data is in.
  {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    const release = await holdBack(page, 'updraft-levels.data');
    await page.goto(site.url);
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
    await page.waitForTimeout(500);
    check('the menu starts before the levels\' data is in',
          (await dump(page)).scene === 'Menu' && !(await page.evaluate(() => Module.levelDataReady)));
    await clickButton(page, 'playBtn');
    await page.waitForTimeout(300);
    await clickButton(page, 'mode1');
    // The menu's own loading screen stays two seconds before the level is asked for.
    await page.waitForFunction(() => !document.getElementById('loading').hidden, null, { timeout: 15000 })
      .catch(() => {});
    await page.waitForTimeout(500);
    const waiting = await loadingState(page);
    const scene = (await dump(page)).scene;
    check('a level picked early waits with the bar over the menu',
          scene === 'Menu' && waiting.shown && waiting.overGame && /level/i.test(waiting.text),
          `${scene}, ${JSON.stringify(waiting)}`);
    release();
    const end = Date.now() + 15000;
    let state = await dump(page);
    while (!(state.scene === 'GamePlay' && state.glider) && Date.now() < end) {
      await page.waitForTimeout(200);
      state = await dump(page);
    }
    check('then the level loads and plays', state.scene === 'GamePlay' && !!state.glider &&
          !(await loadingState(page)).shown, state.scene);
    const t0 = state.time;
    await page.waitForTimeout(1000);
    check('the level runs', (await dump(page)).time > t0);
    await page.close();
  }

  // 5. ?scene=A_LEVEL: the levels' data comes before the start.
  {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(site.url + '?scene=GamePlay');
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
    const state = await dump(page);
    check('?scene=GamePlay starts in the level', state.scene === 'GamePlay' && !!state.glider, state.scene);
    await page.close();
  }
} finally {
  await browser.close();
  await site.close();
}
finish('loading');
