// The page's ad bridge (UpdraftAds) under a caller that hands it anything, in a real headless
// Chromium against a server on 127.0.0.1: huge notifications leave the game playing (a level
// loads after, its pictures whole), many long unknown event names neither grow memory nor the
// log's lines, hostile notifications are refused, and a network that throws (from a getter,
// a Symbol, an error that cannot be made text) is a failed call, logged, the game starting.
//
//   node tests/web/ad_bridge_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';
import { check, clickButton, dump, finish, openGame } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

// A network that answers every load with a failure whose message the page sets
// (window.failMessage), and keeps the ids it was given.
function recordingNetwork() {
  window.adIds = [];
  window.UpdraftAds = { network: {
    createBanner(id) { adIds.push(id); },
    createInterstitial(id) { adIds.push(id); },
    load(id) { if (window.failMessage) setTimeout(() => UpdraftAds.notify(id, 'failedToLoad', { message: failMessage }), 0); },
    videoReady() { return false; },
  } };
}

const site = await serve(siteDir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const pageErrors = [];
async function newPage(init) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  await context.route('**/ad_images/**', (r) => r.abort());  // no house ads in the way
  await context.addInitScript(init);
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  return { context, page, lines };
}

try {
  // --- Sizes: notifications of any size, then a level and its pictures. ---
  {
    const { context, page, lines } = await newPage(recordingNetwork);
    await openGame(page, site.url);
    await page.waitForTimeout(300);
    const ids = await page.evaluate(() => adIds);
    const kMiB = 1048576;
    const notifications = [
      { name: 'a 2 MiB failure message', id: ids[0], event: 'failedToLoad', detail: { message: 'x'.repeat(2 * kMiB) } },
      { name: 'a 1.2 MiB failure message', id: ids[0], event: 'failedToLoad', detail: { message: 'y'.repeat(1.2 * kMiB) } },
      { name: 'a 2 MiB failure to show', id: ids[0], event: 'failedToShow', detail: { message: '\u00e9'.repeat(kMiB) } },
      { name: 'a 2 MiB reward type', id: ids[0], event: 'earnedReward', detail: { type: 'z'.repeat(2 * kMiB), amount: 1e308 } },
      { name: 'a 2 MiB event name', id: ids[0], event: 'e'.repeat(2 * kMiB), detail: {} },
      { name: 'a Symbol for an id', id: 'symbol', event: 'loaded', detail: {} },
      { name: 'an id that is not a whole number', id: 1.5, event: 'loaded', detail: {} },
      { name: 'a negative id', id: -1, event: 'loaded', detail: {} },
      { name: 'a huge id', id: 1e300, event: 'loaded', detail: {} },
      { name: 'an event whose text throws', id: ids[0], event: 'throwing', detail: {} },
      { name: 'a detail whose getter throws', id: ids[0], event: 'failedToLoad', detail: 'throwing' },
      { name: 'a detail that is a string', id: ids[0], event: 'failedToLoad', detail: 'just text' },
    ];
    for (const n of notifications) {
      const threw = await page.evaluate(([id, event, detail]) => {
        if (id === 'symbol') id = Symbol('id');
        if (event === 'throwing') event = { toString() { throw new Error('no text'); } };
        if (detail === 'throwing') detail = { get message() { throw Symbol('no'); } };
        try { UpdraftAds.notify(id, event, detail); return null; } catch (e) { return String(e); }
      }, [n.id, n.event, n.detail]);
      const before = (await dump(page)).frame;
      await page.waitForTimeout(200);
      const state = await dump(page);
      const longest = Math.max(0, ...lines.map((l) => l.length));
      check(`sizes: ${n.name} leaves the game playing`, threw === null && state.frame > before && longest <= 8192,
            `${threw}; frames ${before} -> ${state.frame}; longest log line ${longest}`);
    }
    // The video's notifications with a Symbol id, from the page itself.
    await page.evaluate(() => UpdraftAds.notify(Symbol('video'), 'videoOpening'));
    // Then a level loads, its scene and pictures whole.
    await clickButton(page, 'playBtn', 5000);
    await clickButton(page, 'mode1', 5000);
    let state = await dump(page);
    for (let i = 0; i < 100 && !(state.scene === 'GamePlay' && state.glider); ++i) {
      await page.waitForTimeout(100);
      state = await dump(page);
    }
    const bad = lines.filter((l) => /cannot be read|not a JPEG or PNG|out of bounds|memory access/i.test(l));
    check('sizes: a level loads afterwards with its pictures', state.scene === 'GamePlay' && !!state.glider && bad.length === 0,
          `${state.scene}; ${bad.join(' | ').slice(0, 400)}`);
    await context.close();
  }

  // --- Many long unknown event names: memory and the log stay bounded. ---
  {
    const { context, page, lines } = await newPage(recordingNetwork);
    await openGame(page, site.url);
    const rounds = [
      { name: '2,000 calls with 100 kB names', calls: 2000, bytes: 100 * 1024 },
      { name: '300 calls with 1 MiB names', calls: 300, bytes: 1024 * 1024 },
    ];
    for (const r of rounds) {
      const grown = await page.evaluate(([calls, bytes]) => {
        const before = Module.HEAP8.length;
        const name = 'n'.repeat(bytes);
        for (let i = 0; i < calls; ++i) UpdraftAds.notify(1, name + i, {});
        return Module.HEAP8.length - before;
      }, [r.calls, r.bytes]);
      const state = await dump(page);
      const logBytes = state.log.reduce((n, l) => n + l.length, 0);
      const longest = Math.max(0, ...lines.map((l) => l.length));
      check(`log: ${r.name} keep memory and the log bounded`,
            grown <= 16 * 1048576 && longest <= 1024 && logBytes <= 1048576 &&
            state.log.some((l) => /^ad bridge: notification n+… for ad 1 ignored$/.test(l)),
            `wasm memory grew ${grown} bytes; longest console line ${longest}; kept log ${logBytes} bytes`);
    }
    await context.close();
  }

  // --- Networks that throw: failed calls, logged; the game starts. ---
  const networks = [
    { name: 'every property getter throws', init: () => {
      window.UpdraftAds = { network: new Proxy({}, { get() { throw new Error('getter refused'); } }) };
    }, said: /ad bridge: \w+ failed: Error: getter refused/ },
    { name: 'every method throws a Symbol', init: () => {
      const boom = () => { throw Symbol('refused'); };
      window.UpdraftAds = { network: { initialize: boom, createBanner: boom, createInterstitial: boom, load: boom,
                                       setPauseAppInBackground: boom, videoReady: boom, destroy: boom } };
    }, said: /ad bridge: \w+ failed: Symbol\(refused\)/ },
    { name: 'a method throws an error that cannot be made text', init: () => {
      const boom = () => { throw { toString() { throw new Error('again'); } }; };
      window.UpdraftAds = { network: { initialize: boom, createBanner: boom, load: boom, videoReady: boom } };
    }, said: /ad bridge: \w+ failed: something unreadable/ },
    { name: 'the network itself is a getter that throws', init: () => {
      window.UpdraftAds = {};
      Object.defineProperty(window.UpdraftAds, 'network', { get() { throw new Error('no network'); } });
    }, said: /ad bridge: the ad network on the page cannot be read/ },
  ];
  for (const n of networks) {
    const { context, page, lines } = await newPage(n.init);
    let started = true;
    try { await openGame(page, site.url, 30000); } catch { started = false; }
    const state = started ? await dump(page) : {};
    check(`network: ${n.name}: a failed call, logged, and the game starts`,
          started && state.scene === 'Menu' && lines.some((l) => n.said.test(l)),
          `${state.scene}; ${lines.filter((l) => l.startsWith('ad bridge')).slice(0, 3).join(' | ')}`);
    await context.close();
  }

  check('no page errors', pageErrors.length === 0, pageErrors.join(' | ').slice(0, 500));
} finally {
  await browser.close();
  await site.close();
}
finish('ad bridge');
