// The installed app through ordinary deploys, in headless Chromium with a real service worker,
// against a host on 127.0.0.1 that answers each file name from the build the test says (two
// builds: the site as built, and a copy with its page, code and WebAssembly altered and its
// list of files written again), cut short, or with its bytes replaced:
//   - a half-finished deploy fails the new build's install: the old build keeps its cache and
//     runs; once the host is whole the next visits install and start the new build;
//   - a deploy during a first visit's copy leaves nothing cached, and the next visit installs;
//   - a cached file damaged (same length) or deleted is fetched again; when the host has
//     another build's file, the damaged bytes are never served;
//   - two copies of the game on one origin, /a/ and /b/, each keep their own cache and database (and
//     delete only their own older ones).
//
//   node tests/web/deploy_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, extname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { check, finish, openGame } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// The host: `answer(scope, name)` says what a request gets: a folder to serve the name from, a
// Buffer as the body, or null for a 404. `refusing` drops every connection unanswered.
function host() {
  const h = { answer: () => null, refusing: false, requests: [] };
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (h.refusing) { req.socket.destroy(); return; }
    const [, scope, rest] = /^(\/(?:[ab]\/)?)(.*)$/.exec(path);
    const name = rest === '' ? 'index.html' : rest;
    h.requests.push(scope + name);
    const got = name.includes('..') ? null : h.answer(scope, name);
    try {
      const body = Buffer.isBuffer(got) ? got : got ? await readFile(join(got, name)) : null;
      if (!body) throw new Error('none');
      res.writeHead(200, { 'Content-Type': kTypes[extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    h.url = `http://127.0.0.1:${server.address().port}`;
    h.close = () => new Promise((done) => { server.closeAllConnections(); server.close(done); });
    resolve(h);
  }));
}

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
async function buildList(dir) { return JSON.parse(await readFile(join(dir, 'build.json'), 'utf8')); }

// A second build from the first: its page, code and WebAssembly (a custom section appended,
// which the game ignores) differ, and its list of files is written again.
async function makeSecondBuild(from, to) {
  await cp(from, to, { recursive: true, filter: (f) => !/\.(gz|br)$/.test(f) });
  await rm(join(to, 'sw.js'));
  await rm(join(to, 'build.json'));
  let page = await readFile(join(to, 'index.html'), 'utf8');
  const code = Buffer.from((await readFile(join(to, 'updraft.js'), 'utf8')) + '\n// build b\n');
  const section = Buffer.concat([Buffer.from([0, 7, 5]), Buffer.from('buildb')]);
  const wasm = Buffer.concat([await readFile(join(to, 'updraft.wasm')), section]);
  // The page knows the size and hash of each file its build made.
  for (const [name, bytes] of [['updraft.js', code], ['updraft.wasm', wasm]]) {
    const was = await readFile(join(from, name));
    const entry = (size, hash) => `"${name}":{"size":${size},"sha256":"${hash}"}`;
    if (!page.includes(entry(was.length, sha(was)))) throw new Error(`the page does not list ${name}`);
    page = page.replace(entry(was.length, sha(was)), entry(bytes.length, sha(bytes)));
  }
  await writeFile(join(to, 'index.html'), page.replace('</body>', '<!-- build b --></body>'));
  await writeFile(join(to, 'updraft.js'), code);
  await writeFile(join(to, 'updraft.wasm'), wasm);
  execFileSync('python3', [join(root, 'tools', 'web', 'write_web_app.py'), to], { stdio: 'ignore' });
}

// Records, from before the page runs, every state its registration's new workers go through.
function watchWorkers() {
  window.testWorkerStates = [];
  if (!navigator.serviceWorker) return;
  const follow = (w) => {
    if (!w) return;
    window.testWorkerStates.push(w.state);
    w.addEventListener('statechange', () => window.testWorkerStates.push(w.state));
  };
  const watched = new Set();
  const watch = (reg) => {
    if (!reg || watched.has(reg)) return reg;
    watched.add(reg);
    follow(reg.installing);
    reg.addEventListener('updatefound', () => follow(reg.installing));
    return reg;
  };
  navigator.serviceWorker.getRegistration().then(watch);
  // A first visit's registration, made by the page once the menu is shown.
  const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
  navigator.serviceWorker.register = (...args) => register(...args).then(watch);
}

// Waits until the page's registration tried a new worker: 'redundant' (its install failed) or
// 'installed' (it waits); resolves to the states seen.
async function triedWorker(page, timeout = 60000) {
  await page.waitForFunction(() => (window.testWorkerStates || []).some((s) => s === 'redundant' || s === 'installed'),
                             null, { timeout }).catch(() => {});
  return page.evaluate(() => window.testWorkerStates);
}

// Every cache of the origin: name -> { file name (from the path after the host) -> SHA-256 }.
async function cacheState(page) {
  return page.evaluate(async () => {
    const out = {};
    const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      out[key] = {};
      for (const req of await cache.keys()) {
        const body = await (await cache.match(req)).arrayBuffer();
        out[key][new URL(req.url).pathname] = hex(await crypto.subtle.digest('SHA-256', body));
      }
    }
    return out;
  });
}

// Whether `cache` holds exactly the build's files under `scope`, each as the build made it.
function holdsBuild(cache, list, scope) {
  if (!cache) return false;
  const names = Object.keys(list.files);
  return Object.keys(cache).length === names.length &&
         names.every((n) => cache[scope + n] === list.files[n].sha256);
}

async function registration(page) {
  return page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r ? ['active', 'waiting', 'installing'].map((k) => `${k} ${r[k] ? r[k].state : '-'}`).join(', ') : 'none';
  });
}

// Restarts the page's service worker, as a phone does with an idle one.
async function restartWorkers(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('ServiceWorker.enable');
  await cdp.send('ServiceWorker.stopAllWorkers');
  await cdp.detach();
}

// Opens the page until the game's first frame with the build `marker` says (in its page), the
// reload of a take-over included; whether it did, with no page errors.
async function runsBuild(page, url, isB, errors) {
  await page.goto(url);
  let ok = false;
  for (let end = Date.now() + 60000; !ok && Date.now() < end; await page.waitForTimeout(200)) {
    ok = await page.evaluate((b) => !!(window.Module && Module.firstFrameMs) &&
                             document.documentElement.innerHTML.includes('build b') === b, isB).catch(() => false);
  }
  return ok && errors.length === 0;
}

async function newVisitor(browser) {
  const ctx = await browser.newContext();
  await ctx.addInitScript(watchWorkers);
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const log = [];
  page.on('console', (m) => { if (m.text().startsWith('app:')) log.push(m.text()); });
  return { ctx, page, errors, log };
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const work = await mkdtemp(join(tmpdir(), 'updraft-deploy-'));
const h = await host();
try {
  const A = join(work, 'a'), B = join(work, 'b');
  await cp(siteDir, A, { recursive: true, filter: (f) => !/\.(gz|br)$/.test(f) });
  await makeSecondBuild(A, B);
  const [listA, listB] = [await buildList(A), await buildList(B)];
  const nameA = `updraft / ${listA.version}`, nameB = `updraft / ${listB.version}`;
  const bytesOf = (dir, name) => readFile(join(dir, name));
  check('the second build differs in its page, code and WebAssembly only', listA.version !== listB.version &&
        Object.keys(listA.files).filter((n) => listA.files[n].sha256 !== listB.files[n].sha256).sort().join(' ') ===
        'index.html updraft.js updraft.wasm');

  // --- A half-finished deploy: the new build's install fails and the old one keeps running;
  // the host made whole, the next visits install and start the new build (its sw.js unchanged).
  const half = [
    ['new sw.js, page and code, old WebAssembly', (n) => (['sw.js', 'index.html', 'updraft.js'].includes(n) ? B : A)],
    ['new sw.js only', (n) => (n === 'sw.js' ? B : A)],
    ['all new, the levels\' data cut to half', async (n) => (n === 'updraft-levels.data'
      ? (await bytesOf(B, n)).subarray(0, listB.files[n].size >> 1) : B)],
    ['all new, the menu\'s data with bytes replaced (same length)', async (n) => (n === 'updraft-menu.data'
      ? Buffer.from((await bytesOf(B, n)).map((b, i) => (i < 4096 ? b ^ 0x5a : b))) : B)],
    ['all new, the WebAssembly missing', (n) => (n === 'updraft.wasm' ? null : B)],
  ];
  for (const [row, answer] of half) {
    const v = await newVisitor(browser);
    h.answer = () => A;
    const first = await runsBuild(v.page, h.url + '/', false, v.errors);
    await v.page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 60000 });
    const answers = {};
    for (const n of [...Object.keys(listB.files), 'sw.js', 'build.json']) answers[n] = await answer(n);
    h.answer = (scope, n) => answers[n] ?? null;
    const during = await runsBuild(v.page, h.url + '/', false, v.errors);
    const states = await triedWorker(v.page);
    const again = await runsBuild(v.page, h.url + '/', false, v.errors);
    const kept = await cacheState(v.page);
    const held = first && during && again && states.includes('redundant') && !states.includes('installed') &&
                 JSON.stringify(Object.keys(kept)) === JSON.stringify([nameA]) && holdsBuild(kept[nameA], listA, '/');
    h.answer = () => B;
    await v.page.evaluate(() => { window.testWorkerStates = []; });
    await v.page.goto(h.url + '/');
    const whole = await triedWorker(v.page);
    const started = await runsBuild(v.page, h.url + '/', true, v.errors);
    const after = await cacheState(v.page);
    check(`half deploy (${row}): not installed, the old build runs; once whole the new build installs and starts`,
          held && whole.includes('installed') && started &&
          JSON.stringify(Object.keys(after)) === JSON.stringify([nameB]) && holdsBuild(after[nameB], listB, '/'),
          `before ${first} ${during} ${again}, states ${states}, caches ${Object.keys(kept)}; then ${whole}, ` +
          `started ${started}, caches ${Object.keys(after)}; ${await registration(v.page)}; ${v.log.join(' | ')} ${v.errors.join(' | ')}`);
    await v.ctx.close();
  }

  // --- A deploy during a first visit's copy: the page came from build A, the worker's copy
  // meets build B's files; nothing is cached, and the next visit (the host whole) installs.
  const during = [
    ['the WebAssembly and code change after the page fetched them', ['updraft.wasm', 'updraft.js']],
    ['the page changes after it was fetched', ['index.html']],
  ];
  for (const [row, changed] of during) {
    const v = await newVisitor(browser);
    const asked = {};
    h.answer = (scope, n) => {
      asked[n] = (asked[n] || 0) + 1;
      return changed.includes(n) && asked[n] > 1 ? B : A;
    };
    const first = await runsBuild(v.page, h.url + '/', false, v.errors);
    const states = await triedWorker(v.page);
    const kept = await cacheState(v.page);
    const reg = await registration(v.page);
    h.answer = () => B;
    await v.page.evaluate(() => { window.testWorkerStates = []; });
    const next = await runsBuild(v.page, h.url + '/', true, v.errors);
    await v.page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 60000 }).catch(() => {});
    const after = await cacheState(v.page);
    check(`first visit during a deploy (${row}): nothing cached, the next visit installs the new build`,
          first && states.includes('redundant') && Object.keys(kept).length === 0 && reg === 'none' && next &&
          JSON.stringify(Object.keys(after)) === JSON.stringify([nameB]) && holdsBuild(after[nameB], listB, '/'),
          `first ${first}, states ${states}, caches ${Object.keys(kept)}, registration ${reg}; next ${next}, ` +
          `caches ${Object.keys(after)}; ${v.log.join(' | ')} ${v.errors.join(' | ')}`);
    await v.ctx.close();
  }

  // --- A damaged cache entry heals: bytes replaced (same length) or the entry deleted, the
  // worker restarted; the next visit starts the game and the entry is the build's again.
  {
    const v = await newVisitor(browser);
    h.answer = () => A;
    await runsBuild(v.page, h.url + '/', false, v.errors);
    await v.page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 60000 });
    const damage = (page, name, how) => page.evaluate(async ([cacheName, n, h]) => {
      const cache = await caches.open(cacheName);
      if (h === 'deleted') return cache.delete(n);
      const r = await cache.match(n);
      const bytes = new Uint8Array(await r.arrayBuffer());
      for (let i = 0; i < bytes.length; ++i) bytes[i] = 0x20 + (i % 90);
      return cache.put(n, new Response(bytes, { headers: r.headers }));
    }, [nameA, name, how]);
    const files = ['updraft.wasm', 'updraft.js', 'updraft-menu.data', 'updraft-levels.data', 'index.html', 'updraft-menu.js'];
    for (const name of files) {
      for (const how of ['replaced by bytes of the same length', 'deleted']) {
        await damage(v.page, name, how === 'deleted' ? 'deleted' : 'replaced');
        await restartWorkers(v.page);
        const runs = await runsBuild(v.page, h.url + '/', false, v.errors);
        // The levels' data comes after the menu: asked for here in case the page had not yet.
        const served = await v.page.evaluate(async (n) => Array.from(new Uint8Array(await crypto.subtle.digest(
          'SHA-256', await (await fetch(n)).arrayBuffer())), (x) => x.toString(16).padStart(2, '0')).join(''), name);
        const kept = await cacheState(v.page);
        check(`cached ${name} ${how}: fetched again, the game starts`, runs && served === listA.files[name].sha256 &&
              holdsBuild(kept[nameA], listA, '/'), `runs ${runs}; ${v.log.join(' | ')} ${v.errors.join(' | ')}`);
        v.errors.length = 0;
        v.log.length = 0;
      }
    }
    // The host has no longer this build's file: another build's, or nothing at all.
    const hostHas = [
      ['another build\'s file', (scope, n) => (n === 'updraft.wasm' ? B : A), (got) => got.sha === listB.files['updraft.wasm'].sha256],
      ['no answer', null, (got) => got.failed],
    ];
    for (const [row, answer, served] of hostHas) {
      await damage(v.page, 'updraft.wasm', 'replaced');
      await restartWorkers(v.page);
      if (answer) h.answer = answer; else h.refusing = true;
      const got = await v.page.evaluate(async () => {
        try {
          const r = await fetch('updraft.wasm');
          const b = await r.arrayBuffer();
          return { status: r.status, sha: Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', b)),
                                                    (x) => x.toString(16).padStart(2, '0')).join('') };
        } catch (e) {
          return { failed: String(e) };
        }
      });
      const kept = (await cacheState(v.page))[nameA];
      h.refusing = false;
      h.answer = () => A;
      const healed = await v.page.evaluate(async () => (await fetch('updraft.wasm')).arrayBuffer().then((b) => b.byteLength));
      const after = (await cacheState(v.page))[nameA];
      check(`cached WebAssembly damaged, the host with ${row}: the damaged bytes are never served, nor kept; ` +
            'healed once the host has the build\'s file', served(got) && !kept['/updraft.wasm'] &&
            healed === listA.files['updraft.wasm'].size && holdsBuild(after, listA, '/'), JSON.stringify(got));
    }
    await v.ctx.close();
  }

  // --- Two copies of the game on one origin, /a/ and /b/: each keeps its own cache, the same
  // build's included; an update of one leaves the other's cache, which still starts offline.
  {
    const v = await newVisitor(browser);
    // Caches named as before names carried the scope, one of each copy's, left by older builds.
    h.answer = () => Buffer.from('<p>another page of the origin</p>');
    await v.page.goto(h.url + '/blank.html');
    const oldA = 'updraft-00000000000000aa', oldB = 'updraft-00000000000000bb';
    await v.page.evaluate(async (old) => {
      for (const [key, path] of old) await (await caches.open(key)).put(path, new Response('old'));
    }, [[oldA, '/a/index.html'], [oldB, '/b/index.html']]);
    // The database every copy shared before each had its own, holding a player's settings.
    await v.page.evaluate(() => new Promise((done, fail) => {
      const req = indexedDB.open('/data', 21);
      req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      req.onerror = () => fail(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        const settings = new TextEncoder().encode('{"floats": {}, "ints": {"opt.showFps": 1}}');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: settings },
                                        '/data/settings.json');
        tx.oncomplete = () => { req.result.close(); done(); };
        tx.onabort = () => fail(tx.error);
      };
    }));
    h.answer = () => A;
    const ranA = await runsBuild(v.page, h.url + '/a/', false, v.errors);
    await v.page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 60000 });
    const afterA = Object.keys(await cacheState(v.page)).sort();
    check('an older build\'s cache of /a/, named without its scope, goes when /a/ installs; /b/\'s stays',
          !afterA.includes(oldA) && afterA.includes(oldB), JSON.stringify(afterA));
    const ranB = await runsBuild(v.page, h.url + '/b/', false, v.errors);
    await v.page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 60000 });
    const both = await cacheState(v.page);
    const [a, b] = [`updraft /a/ ${listA.version}`, `updraft /b/ ${listA.version}`];
    check('two copies at /a/ and /b/ each install a cache of their own', ranA && ranB &&
          JSON.stringify(Object.keys(both).sort()) === JSON.stringify([a, b]) &&
          holdsBuild(both[a], listA, '/a/') && holdsBuild(both[b], listA, '/b/'), JSON.stringify(Object.keys(both)));
    const databases = await v.page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name).sort());
    check('two copies at /a/ and /b/ each keep their files in a database of their own',
          databases.includes('/data /a/') && databases.includes('/data /b/'), JSON.stringify(databases));
    // Each copy's first visit took the shared database's files over.
    const settingsOf = (name) => v.page.evaluate((name) => new Promise((done) => {
      const req = indexedDB.open(name);
      req.onsuccess = () => {
        const get = req.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/data/settings.json');
        get.onsuccess = () => { req.result.close(); done(get.result ? new TextDecoder().decode(get.result.contents) : ''); };
        get.onerror = () => done('');
      };
      req.onerror = () => done('');
    }), name);
    const kept = [await settingsOf('/data /a/'), await settingsOf('/data /b/')];
    check('each copy\'s first visit with a database of its own keeps the settings the copies shared',
          kept.every((text) => { try { return JSON.parse(text).ints['opt.showFps'] === 1; } catch { return false; } }),
          JSON.stringify(kept));
    h.answer = (scope) => (scope === '/a/' ? B : A);
    await v.page.evaluate(() => { window.testWorkerStates = []; });
    await v.page.goto(h.url + '/a/');
    const states = await triedWorker(v.page);
    const updated = await runsBuild(v.page, h.url + '/a/', true, v.errors);
    const after = await cacheState(v.page);
    const a2 = `updraft /a/ ${listB.version}`;
    h.refusing = true;
    const offline = await runsBuild(v.page, h.url + '/b/', false, v.errors);
    h.refusing = false;
    check('a new build at /a/ replaces /a/\'s cache only; /b/ still starts with no network', states.includes('installed') &&
          updated && offline && JSON.stringify(Object.keys(after).sort()) === JSON.stringify([a2, b].sort()) &&
          holdsBuild(after[a2], listB, '/a/') && holdsBuild(after[b], listA, '/b/'),
          `${states}; updated ${updated}, offline ${offline}; ${JSON.stringify(Object.keys(after))}; ${v.errors.join(' | ')}`);
    await v.ctx.close();
  }
} finally {
  await browser.close();
  await h.close();
  await rm(work, { recursive: true, force: true });
}
finish('deploy');
