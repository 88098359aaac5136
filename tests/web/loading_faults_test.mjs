// The loading page under a server that answers badly, in a real headless Chromium: each of the
// six files the page downloads stalls mid-body without closing, comes truncated, as garbage of
// the right size, as an HTML page or empty. Each is a failed download with Try again (never
// "needs WebGL 2"), and Try again, once the server answers well, starts the game. A levels'
// package that fails after the menu is up says so over a level picked, and then plays. Where
// the page has no crypto.subtle the sizes still catch a short file, and bad code says the files
// are damaged; "needs WebGL 2" is said when WebGL 2 is missing.
//
//   node tests/web/loading_faults_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { check, clickButton, dump, finish } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

const kFiles = ['updraft.js', 'updraft.wasm', 'updraft-menu.js', 'updraft-menu.data',
                'updraft-levels.js', 'updraft-levels.data'];
const kStallMs = 1500;  // the page's stall timeout for these tests (Module.downloadStallMs)
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// How a faulty answer is made from the file's real bytes.
const kFaults = {
  stall: (res, body) => {  // half the body, then nothing, the connection kept open
    res.writeHead(200, { 'Content-Length': body.length });
    res.write(body.subarray(0, body.length >> 1));
  },
  truncated: (res, body) => res.writeHead(200, { 'Content-Length': body.length >> 1 })
    .end(body.subarray(0, body.length >> 1)),
  garbage: (res, body) => {  // the right size, not the build's bytes
    const bytes = Buffer.alloc(body.length);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 7919 + 13) & 0xff;
    res.writeHead(200).end(bytes);
  },
  html: (res) => res.writeHead(200, { 'Content-Type': 'text/html' })
    .end('<!doctype html><html><body><h1>502 Bad Gateway</h1></body></html>'),
  empty: (res) => res.writeHead(200).end(),
};

// The site on 127.0.0.1, answering `fault.file` with `fault.kind` until the fault is cleared.
const fault = { file: null, kind: null };
const server = createServer(async (req, res) => {
  const path = new URL(req.url, 'http://x').pathname;
  const name = path === '/' ? 'index.html' : path.slice(1);
  if (name.includes('/') || name.startsWith('.')) { res.writeHead(403).end(); return; }
  let body;
  try {
    body = await readFile(join(siteDir, name));
  } catch {
    res.writeHead(404).end();
    return;
  }
  res.setHeader('Content-Type', kTypes[extname(name)] || 'application/octet-stream');
  res.setHeader('Cache-Control', 'no-store');
  if (name === fault.file) kFaults[fault.kind](res, body);
  else res.writeHead(200).end(body);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});

const loadingState = (page) => page.evaluate(() => ({
  error: document.getElementById('load-error').hidden ? '' : document.getElementById('load-error').textContent,
  retry: !document.getElementById('load-retry').hidden && document.getElementById('load-retry').textContent,
  shown: !document.getElementById('loading').hidden,
}));
const waitForMessage = (page) => page.waitForFunction(
  () => !document.getElementById('load-retry').hidden, null, { timeout: 30000 }).then(() => true, () => false);

// A page in a context of its own (no service worker: every file comes from the server), with
// the short stall timeout and `init` run before the page's scripts.
async function openPage(address, init = '') {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block' });
  await context.addInitScript(`window.Module = {downloadStallMs: ${kStallMs}}; ${init}`);
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  return { page, context, log };
}

try {
  // 1. Every file, every fault, on the loading screen (the levels' files with ?scene=GamePlay,
  //    which needs them before the start).
  for (const file of kFiles) {
    const levels = file.startsWith('updraft-levels');
    for (const kind of Object.keys(kFaults)) {
      Object.assign(fault, { file, kind });
      const { page, context, log } = await openPage(url + (levels ? '?scene=GamePlay' : ''));
      const said = await waitForMessage(page);
      const state = await loadingState(page);
      const failed = log.find((l) => l.startsWith('download: ' + file)) || '';
      fault.file = null;
      let started = false;
      if (said) {
        await page.click('#load-retry');
        started = await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 })
          .then(() => true, () => false);
      }
      const scene = started ? (await dump(page)).scene : '';
      check(`${file} ${kind}: a failed download with Try again, which then starts the game`,
            said && /download stopped/i.test(state.error) && state.retry === 'Try again' &&
            !/WebGL/i.test(state.error) && !!failed && scene === (levels ? 'GamePlay' : 'Menu'),
            `${JSON.stringify(state)}; ${failed}; scene ${scene}`);
      await context.close();
    }
  }

  // 2. A garbage levels' package after the menu is up: the level picked says it failed, with
  //    Try again, and plays after it.
  {
    Object.assign(fault, { file: 'updraft-levels.data', kind: 'garbage' });
    const { page, context } = await openPage(url);
    await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 30000 });
    await clickButton(page, 'playBtn');
    await page.waitForTimeout(300);
    await clickButton(page, 'mode1');
    const said = await waitForMessage(page);
    const state = await loadingState(page);
    check('a garbage levels\' package: the level picked says the download failed, with Try again',
          said && state.shown && /download stopped/i.test(state.error) && state.retry === 'Try again' &&
          (await dump(page)).scene === 'Menu', JSON.stringify(state));
    fault.file = null;
    await page.click('#load-retry');
    const end = Date.now() + 20000;
    let now = await dump(page);
    while (!(now.scene === 'GamePlay' && now.glider) && Date.now() < end) {
      await page.waitForTimeout(200);
      now = await dump(page);
    }
    check('then Try again opens the level', now.scene === 'GamePlay' && !!now.glider, now.scene);
    await context.close();
  }

  // 3. No crypto.subtle (a page not served over https): sizes only, and code that does not run
  //    says the files are damaged. WebGL 2 missing says so.
  const noSubtle = "Object.defineProperty(Crypto.prototype, 'subtle', {get: () => undefined});";
  const noWebGl2 = 'const make = HTMLCanvasElement.prototype.getContext; HTMLCanvasElement.prototype.getContext = ' +
                   "function (kind, ...rest) { return kind === 'webgl2' ? null : make.call(this, kind, ...rest); };";
  const cases = [
    { name: 'no crypto.subtle, truncated menu data', file: 'updraft-menu.data', kind: 'truncated', init: noSubtle,
      want: /download stopped/i, retry: 'Try again' },
    { name: 'no crypto.subtle, garbage game code', file: 'updraft.js', kind: 'garbage', init: noSubtle,
      want: /files are damaged/i, retry: 'Reload' },
    { name: 'no crypto.subtle, garbage menu package loader', file: 'updraft-menu.js', kind: 'garbage', init: noSubtle,
      want: /files are damaged/i, retry: 'Reload' },
    { name: 'no crypto.subtle, garbage menu data of the right size', file: 'updraft-menu.data', kind: 'garbage',
      init: noSubtle, want: /files are damaged/i, retry: 'Reload' },
    { name: 'no WebGL 2', file: null, kind: null, init: noWebGl2, want: /needs WebGL 2/, retry: 'Reload' },
  ];
  for (const c of cases) {
    Object.assign(fault, { file: c.file, kind: c.kind });
    const { page, context } = await openPage(url, c.init);
    const said = await waitForMessage(page);
    const state = await loadingState(page);
    check(`${c.name}: says "${c.want.source}"`, said && c.want.test(state.error) && state.retry === c.retry &&
          (c.want.source.includes('WebGL') || !/WebGL/.test(state.error)), JSON.stringify(state));
    await context.close();
  }
  fault.file = null;
} finally {
  await browser.close();
  server.closeAllConnections();
  server.close();
}
finish('loading faults');
