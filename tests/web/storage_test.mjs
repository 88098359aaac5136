// The game's data folder in the browser's storage, in a real headless Chromium against a
// server on 127.0.0.1, the storage altered through the page itself (IndexedDB):
//   kept:    every file the game writes is stored within a second and at once when the page
//            is hidden, left or frozen; a run finished to game over is in the history page
//            after a reload a second later, its ghost stored;
//   refused: storage that refuses the game's files (a 1 kB quota, writes that throw,
//            transactions that abort, no IndexedDB) is said once, in the log and on the
//            screen, and the game plays on;
//   records: a stored record that cannot be used is set aside and the rest loads, good
//            settings never written over; a record outside the data folder is never read.
//
//   node tests/web/storage_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './static_server.mjs';
import { check, clickButton, dump, finish, openGame, pollUntil, sendTilt } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);

const kFileMode = 0o100666;
const kFolderMode = 0o40777;
const kGoodSettings = JSON.stringify({ ints: { mode: 2, innerLevel: 1 }, floats: {} });

// A record's value as the page makes it: a file's text, a folder, or a value as it is.
const file = (text) => ({ file: text });
const folder = () => ({ folder: true });
const raw = (value) => ({ raw: value });

// In a page of the site (not the game): the game's database emptied, then `records`
// ([key, value] pairs) put in; the set-aside database removed.
async function putRecords(page, records) {
  await page.evaluate(([records, fileMode, folderMode]) => new Promise((resolve, reject) => {
    indexedDB.deleteDatabase('/data (set aside)');
    const req = indexedDB.open('/data', 21);
    req.onupgradeneeded = () => {
      const store = req.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onerror = () => reject(String(req.error));
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      store.clear();
      for (const [key, v] of records) {
        const value = v.file !== undefined
          ? { timestamp: new Date(), mode: fileMode, contents: new TextEncoder().encode(v.file) }
          : v.folder ? { timestamp: new Date(), mode: folderMode }
          : v.raw && v.raw.bytes ? { ...v.raw, contents: new Uint8Array(v.raw.bytes) } : v.raw;
        store.put(value, key);
      }
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onabort = () => { db.close(); reject(String(tx.error)); };
    };
  }), [records, kFileMode, kFolderMode]);
}

// The records of database `name` by key: a file's text, '<folder>', or the value as JSON.
async function readRecords(page, name = '/data', storeName = 'FILE_DATA') {
  return page.evaluate(([name, storeName]) => new Promise((resolve) => {
    const req = indexedDB.open(name);
    req.onerror = () => resolve({});
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains(storeName)) { db.close(); resolve({}); return; }
      const out = {};
      const tx = db.transaction(storeName, 'readonly');
      const cursor = tx.objectStore(storeName).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        const v = c.value;
        out[String(c.key)] = v && v.contents instanceof Uint8Array ? new TextDecoder().decode(v.contents)
          : v && typeof v.mode === 'number' && !('contents' in v) ? '<folder>' : JSON.stringify(v);
        c.continue();
      };
      tx.oncomplete = () => { db.close(); resolve(out); };
    };
  }), [name, storeName]);
}

// The game's state once it has drawn its menu (or any first scene).
async function startGame(page, url) {
  await openGame(page, url);
  for (let i = 0; i < 100; ++i) {
    const state = await dump(page);
    if (state.scene) return state;
    await page.waitForTimeout(50);
  }
  return dump(page);
}

// Resolves once no copy of the data folder is waiting or under way.
const copied = (page) => page.waitForFunction(() => {
  const s = Module.storageState();
  return !s.waiting && !s.copying;
}, null, { timeout: 10000 });

// Polls until `test` of the game's records holds; the last records either way.
async function recordsUntil(page, test, ms = 5000) {
  return pollUntil(() => readRecords(page), test, ms);
}

// Runs `during` until `done` of the game's state holds or `seconds` of game time passed.
async function playUntil(page, seconds, done, during = async () => {}) {
  const end = (await dump(page)).time + seconds;
  const give = Date.now() + 120000;
  let state = await dump(page);
  while (!done(state) && state.time < end && Date.now() < give) {
    await during();
    await page.waitForTimeout(50);
    state = await dump(page);
  }
  return state;
}

const site = await serve(siteDir);
const origin = site.url.replace(/\/$/, '');
const blank = site.url + 'manifest.webmanifest';  // a page of the site that runs no game
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const pageErrors = [];
async function newPage(options = {}, init = null) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: 'block', ...options });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  return { context, page, lines };
}

try {
  // --- kept: each file the game writes reaches the storage. ---
  {
    const { context, page, lines } = await newPage();
    await page.goto(blank);
    await putRecords(page, [['/data', folder()], ['/data/settings.json', file(kGoodSettings)]]);
    await startGame(page, site.url);
    // A file written by the page's copy of the game's write; then, in the same turn, the event.
    const hidden = () => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.visibilityState;
      delete document.hidden;
    };
    const cases = [
      { name: 'a file written in play is stored within a second', event: null },
      { name: 'a page going hidden stores at once', event: 'hidden' },
      { name: 'a page being left stores at once', event: 'pagehide' },
      { name: 'a page being frozen stores at once', event: 'freeze' },
      { name: 'a file written while the page is hidden is stored at once', event: 'written-hidden' },
    ];
    for (const [i, c] of cases.entries()) {
      await copied(page);
      const path = `/data/kept-${i}.txt`;
      const after = await page.evaluate(([path, event, hiddenSource]) => {
        const hide = new Function(`return (${hiddenSource})`)();
        if (event === 'written-hidden') {
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        }
        FS.writeFile(path, 'case ' + path);
        Module.storageChanged(path);
        if (event === 'written-hidden') delete document.visibilityState;
        if (event === 'hidden') hide();
        if (event === 'pagehide') window.dispatchEvent(new Event('pagehide'));
        if (event === 'freeze') document.dispatchEvent(new Event('freeze'));
        return Module.storageState();
      }, [path, c.event, hidden.toString()]);
      const records = await recordsUntil(page, (r) => r[path] === 'case ' + path, 1000);
      const atOnce = c.event ? !after.waiting && after.copying : after.waiting;
      check(`kept: ${c.name}`, atOnce && records[path] === 'case ' + path, JSON.stringify({ after, stored: records[path] }));
    }
    check('kept: no storage line in the log while storage works', !lines.some((l) => l.startsWith('storage:')),
          lines.filter((l) => l.startsWith('storage:')).join(' | '));
    await context.close();
  }

  // A run finished to game over: its history and ghost are stored; a reload a second later lists
  // it on the history page.
  {
    const { context, page, lines } = await newPage();
    await page.goto(blank);
    await putRecords(page, [['/data', folder()], ['/data/settings.json', file(kGoodSettings)]]);
    let state = await startGame(page, site.url + '?scene=GamePlay');
    for (let i = 0; i < 200 && !(state.scene === 'GamePlay' && state.glider); ++i) {
      await page.waitForTimeout(100);
      state = await dump(page);
    }
    // The autopilot flies through the first rings (points, so a ghost), then lets go to a climb
    // that breaks the glider.
    await page.evaluate(() => Module._updraft_set_autopilot(1));
    state = await playUntil(page, 20, (s) => s.counters.isGO === 1);
    await page.evaluate(() => Module._updraft_set_autopilot(0));
    state = await playUntil(page, 40, (s) => s.counters.isGO === 1, () => sendTilt(page, [0, -1, 0]));
    const score = state.counters.score;
    check('kept: the run ends in a game over with points', state.counters.isGO === 1 && score > 0,
          JSON.stringify(state.counters));
    await page.waitForTimeout(1000);
    const records = await readRecords(page);
    check('kept: a second after the game over its history and ghost are stored',
          new RegExp(`"score":\\s*${score}\\b`).test(records['/data/history.json'] || '') && '/data/ghost-rings-1.bin' in records,
          Object.keys(records).join(' '));
    await startGame(page, site.url);
    await clickButton(page, 'historyBtn', 5000);
    await page.waitForTimeout(500);
    const labels = (await dump(page)).gui.filter((g) => g.kind === 'label').map((g) => g.text || '');
    check('kept: after a reload the history page lists the run',
          !labels.some((t) => t.includes('NO FLIGHTS YET')) && labels.some((t) => t.includes(String(score))),
          JSON.stringify(labels));
    check('kept: the run said nothing about storage', !lines.some((l) => l.startsWith('storage:')),
          lines.filter((l) => l.startsWith('storage:')).join(' | '));
    await context.close();
  }

  // --- refused: storage that will not keep the game's files. ---
  const refusals = [
    { name: 'a 1 kB quota', quota: 1024 },
    { name: 'every write of a record throws', init: () => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('no room', 'QuotaExceededError'); };
    } },
    { name: 'every write transaction aborts', init: () => {
      IDBTransaction.prototype.commit = function () { this.abort(); };
    } },
    { name: 'no IndexedDB', init: () => {
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    } },
    { name: 'the database cannot be opened', init: () => {
      IDBFactory.prototype.open = function () { throw new DOMException('not here', 'SecurityError'); };
    } },
  ];
  for (const c of refusals) {
    const { context, page, lines } = await newPage({ viewport: { width: 915, height: 412 }, deviceScaleFactor: 1 }, c.init);
    if (c.quota) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: c.quota });
    }
    await startGame(page, site.url);
    // Three writes of the game's kind, one after the other, each big enough for any quota.
    for (let i = 0; i < 3; ++i) {
      await page.evaluate((i) => {
        FS.writeFile('/data/refused.bin', new Uint8Array(256 * 1024).fill(i + 1));
        Module.storageChanged('/data/refused.bin');
      }, i);
      await copied(page);
    }
    const said = lines.filter((l) => l.startsWith('storage:'));
    const notice = await page.evaluate(() => {
      const n = document.getElementById('storage-notice');
      if (!n || n.hidden) return null;
      const r = n.getBoundingClientRect();
      return { text: n.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    });
    const f1 = (await dump(page)).frame;
    await page.waitForTimeout(300);
    const state = await dump(page);
    if (c.quota && process.env.UPDRAFT_SHOTS) await page.screenshot({ path: join(process.env.UPDRAFT_SHOTS, 'storage-refused.png') });
    check(`refused: ${c.name}: said once, on the screen too, and the game plays on`,
          said.length === 1 && said[0].includes('progress cannot be kept') &&
          !!notice && notice.text.startsWith('Progress cannot be kept') && notice.left >= 0 && notice.right <= 915 &&
          notice.top >= 0 && notice.bottom <= 412 && state.scene === 'Menu' && state.frame > f1,
          JSON.stringify({ said, notice, scene: state.scene }));
    await context.close();
  }

  // --- records: each stored record on its own. ---
  const menuText = '{"objects": "not the menu"}';
  const records = [
    { name: 'a file under a folder that has no record', records: [['/data/stray/notes.txt', file('kept')]],
      inGame: { '/data/stray/notes.txt': 'kept' } },
    { name: 'a record whose contents are null',
      records: [['/data/history.json', raw({ timestamp: new Date(0), mode: kFileMode, contents: null })]],
      aside: ['/data/history.json'], said: ['"/data/history.json" has no contents; it is set aside'] },
    { name: 'a record that is not an object', records: [['/data/ghost-rings-1.bin', raw(42)]],
      aside: ['/data/ghost-rings-1.bin'], said: ['"/data/ghost-rings-1.bin" has no contents'] },
    { name: 'a record with no file mode', records: [['/data/notes.txt', raw({ contents: null })]],
      aside: ['/data/notes.txt'], said: ['"/data/notes.txt" has no file mode'] },
    { name: 'a record that is neither a file nor a folder',
      records: [['/data/odd', raw({ timestamp: new Date(0), mode: 0o20666, bytes: [1, 2] })]],
      aside: ['/data/odd'], said: ['"/data/odd" is neither a file nor a folder'] },
    { name: 'a file under a file', records: [['/data/settings.json/inner', file('x')]],
      aside: ['/data/settings.json/inner'], said: ['"/data/settings.json/inner" cannot be put in the data folder'] },
    { name: 'a record keyed inside the assets', records: [['/assets/scenes/Menu.json', file(menuText)]],
      aside: ['/assets/scenes/Menu.json'], said: ['"/assets/scenes/Menu.json" is outside the data folder'] },
    { name: 'a record keyed out of the data folder by ..', records: [['/data/../assets/scenes/Menu.json', file(menuText)]],
      aside: ['/data/../assets/scenes/Menu.json'], said: ['"/data/../assets/scenes/Menu.json" is outside the data folder'] },
    { name: 'a record keyed by a path not in normal form',
      records: [['/data/./settings.json', file('{"ints": {"mode": 0}}')]],
      aside: ['/data/./settings.json'], said: ['"/data/./settings.json" is not a normalised path'] },
    { name: 'a record keyed by a number', records: [[7, file('x')]], aside: ['7'], said: ['"7" is not a path'] },
  ];
  records.push({
    name: 'all of them at once', records: records.flatMap((c) => c.records),
    inGame: { '/data/stray/notes.txt': 'kept' }, aside: records.flatMap((c) => c.aside || []),
    said: records.flatMap((c) => c.said || []),
  });
  for (const c of records) {
    const { context, page, lines } = await newPage();
    await page.goto(blank);
    await putRecords(page, [['/data', folder()], ['/data/settings.json', file(kGoodSettings)], ...c.records]);
    const state = await startGame(page, site.url);
    const inGame = await page.evaluate((paths) => Object.fromEntries(paths.map((p) => {
      try { return [p, FS.readFile(p, { encoding: 'utf8' })]; } catch { return [p, null]; }
    })), Object.keys(c.inGame || {}));
    const menu = await page.evaluate(() => FS.readFile('/assets/scenes/Menu.json', { encoding: 'utf8' }));
    // A write of the game's settings, then what the storage holds.
    await page.evaluate(() => Module.storageChanged('/data/settings.json'));
    await copied(page);
    const stored = await readRecords(page);
    const aside = Object.values(await readRecords(page, '/data (set aside)', 'RECORDS')).map((v) => String(JSON.parse(v).key));
    const said = lines.filter((l) => l.startsWith('storage:'));
    const problems = [];
    if (state.scene !== 'Menu' || !state.gui.some((g) => g.name === 'playBtn')) problems.push(`scene ${state.scene}`);
    if (menu.includes('not the menu')) problems.push('the menu scene was replaced');
    if (state.settings.mode !== 2 || state.settings.innerLevel !== 1) problems.push('settings ' + JSON.stringify(state.settings));
    let storedSettings = null;
    try { storedSettings = JSON.parse(stored['/data/settings.json']); } catch {}
    if (storedSettings?.ints?.mode !== 2) problems.push('stored settings ' + stored['/data/settings.json']);
    for (const [p, text] of Object.entries(c.inGame || {})) if (inGame[p] !== text) problems.push(`${p}: ${inGame[p]}`);
    for (const key of c.aside || []) {
      if (!aside.includes(key)) problems.push(`${key} not set aside`);
      if (key in stored) problems.push(`${key} still among the game's records`);
    }
    for (const line of c.said || []) if (!said.some((l) => l.includes(line))) problems.push(`not said: ${line}`);
    if (said.length !== (c.said || []).length) problems.push(`said ${said.length} lines`);
    if (said.some((l) => l.includes('cannot be read'))) problems.push('the storage was not read');
    check(`records: ${c.name}: the rest loads`, problems.length === 0, problems.join('; ') + ' | ' + said.join(' | '));
    await context.close();
  }

  check('no page errors', pageErrors.length === 0, pageErrors.join(' | '));
} finally {
  await browser.close();
  await site.close();
}
finish('storage');
