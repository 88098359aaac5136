// The browser build as a phone's installed app, in headless Chromium emulating a phone held in
// landscape (915 x 412 CSS px at 2.625, touch only), served from 127.0.0.1:
//   - the web app manifest is served and complete, and its icons exist at their sizes;
//   - the service worker installs with every file of the build, and with every request to the
//     page's server refused a reload still starts the game and flies a level, and Quit's closing
//     screen PLAY AGAIN starts it anew at its menu;
//   - a new build's files replace the old ones on the next visit, with no visit mixing them;
//   - full screen and landscape are asked for at the first touch, the wake lock when a level
//     plays and again when the page is shown again, vibration in flight; refusals change
//     nothing and the wake lock's is logged once (the page's own APIs, wrapped by the test);
//   - the 3D view's render scale settles, and the GUI's pixels stay those of scale 1;
//   - the GUI keeps to the page's safe area;
//   - the download is at most 8 MB gzipped.
//
//   node tests/web/app_test.mjs SITE_DIR PLAYWRIGHT_CORE_DIR
//
// Prints one line per check and a summary line; exits 1 when a check failed.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cp, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { serve } from './static_server.mjs';
import { check, dump, finish, openGame, pngPixels, tapButton } from './game_page.mjs';

const [siteDir, playwrightDir] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(join(playwrightDir, 'index.mjs')).href);
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

const kPhone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
async function waitFor(page, test, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page);
    if (test(d) || Date.now() > end) return d;
    await page.waitForTimeout(200);
  }
}

// Menu, Play, the ring course: resolves to the level's first dump. From the second game on an
// interstitial comes first, the game paused under it: it is closed by touch (its close button
// is 56 x 56 CSS px, 20 from the top and right edges).
async function startLevel(page) {
  await page.waitForTimeout(300);
  await tapButton(page, 'playBtn');
  await page.waitForTimeout(300);
  await tapButton(page, 'mode1');
  const width = page.viewportSize().width;
  return waitFor(page, (d) => {
    if (d.ads && d.ads.fullScreen) page.touchscreen.tap(width - 76 + 8, 20 + 8).catch(() => {});
    return d.scene === 'GamePlay' && d.glider;
  }, 60000);
}

// The page shown after being hidden, as a phone does when the player comes back; the browser
// lets go of a wake lock when the page hides.
async function hideAndShow(page) {
  for (const state of ['hidden', 'visible']) {
    await page.evaluate((s) => {
      if (s === 'hidden') for (const l of window.testWakeLocks || []) l.release();
      Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
      Object.defineProperty(document, 'hidden', { value: s === 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await page.waitForTimeout(300);
  }
}

// The page's full screen, orientation lock, wake lock and vibration, wrapped before the page
// runs: each call is recorded with the scene then running, and answered yes, or no when
// `refuse`.
function wrapDeviceApis(refuse) {
  const calls = (window.testCalls = []);
  const scene = () => {
    try { return JSON.parse(Module.UTF8ToString(Module._updraft_dump())).scene; } catch (e) { return null; }
  };
  const note = (name, arg) => calls.push({ name, arg, scene: scene() });
  const no = (name) => Promise.reject(new DOMException('refused by the test', name));
  const fullscreen = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (options) {
    note('fullscreen');
    return refuse ? no('NotAllowedError') : fullscreen.call(this, options).catch(() => {});
  };
  if (screen.orientation) {
    screen.orientation.lock = (o) => { note('orientation', o); return refuse ? no('NotSupportedError') : Promise.resolve(); };
  }
  Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
    request(type) {
      note('wakeLock', type);
      if (refuse) return no('NotAllowedError');
      const lock = new EventTarget();
      lock.type = type;
      lock.released = false;
      lock.release = () => {
        if (!lock.released) { lock.released = true; note('wakeLockReleased'); lock.dispatchEvent(new Event('release')); }
        return Promise.resolve();
      };
      (window.testWakeLocks = window.testWakeLocks || []).push(lock);
      return Promise.resolve(lock);
    },
  } });
  Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (ms) => { note('vibrate', ms); return !refuse; } });
}

async function calls(page, name) {
  return page.evaluate((n) => window.testCalls.filter((c) => c.name === n), name);
}

// The site's files (all but the worker and the build's list of files) and each one's SHA-256.
async function siteHashes(dir) {
  const out = {};
  for (const entry of await readdir(dir, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const path = relative(dir, join(entry.parentPath ?? entry.path, entry.name));
    // The .gz and .br copies stand in for their originals on the wire; the worker keeps those.
    if (path === 'sw.js' || path === 'build.json' || /\.(gz|br)$/.test(path)) continue;
    out[path] = createHash('sha256').update(await readFile(join(dir, path))).digest('hex');
  }
  return out;
}

async function workerVersion(dir) {
  return /const VERSION = '([0-9a-f]+)'/.exec(await readFile(join(dir, 'sw.js'), 'utf8'))[1];
}

// The files as the page gets them now (through its service worker), by SHA-256.
async function servedHashes(page, names) {
  return page.evaluate(async (files) => {
    const out = {};
    for (const f of files) {
      const body = await (await fetch(f)).arrayBuffer();
      out[f] = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', body)))
        .map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  }, names);
}

async function waitForWorker(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 60000 });
}

// The PNG's width and height from its header.
function pngSize(bytes) {
  return bytes.subarray(1, 4).toString() === 'PNG' ? [bytes.readUInt32BE(16), bytes.readUInt32BE(20)] : null;
}

// The canvas's pixels inside a reference-canvas rectangle, as RGBA bytes.
async function crop(page, [x, y, w, h]) {
  const box = await page.locator('#canvas').boundingBox();
  const clip = { x: box.x + (x * box.width) / 1280, y: box.y + (y * box.height) / 800,
                 width: (w * box.width) / 1280, height: (h * box.height) / 800 };
  const png = await page.screenshot({ clip });
  return (await pngPixels(page, png)).rgba;
}

function meanDifference(a, b) {
  let sum = 0;
  for (let i = 0; i < Math.min(a.length, b.length); ++i) if (i % 4 !== 3) sum += Math.abs(a[i] - b[i]);
  return a.length === b.length ? sum / ((a.length / 4) * 3) : Infinity;
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const work = await mkdtemp(join(tmpdir(), 'updraft-app-'));
const site = await serve(siteDir);
try {
  // --- The download and the manifest.
  const hashes = await siteHashes(siteDir);
  let gzipped = 0;
  for (const f of Object.keys(hashes).concat('sw.js')) gzipped += gzipSync(await readFile(join(siteDir, f)), { level: 9 }).length;
  check('the download is at most 8 MB gzipped', gzipped <= 8 * 1024 * 1024, `${(gzipped / 1048576).toFixed(2)} MB`);

  // --- A new build replaces the old one on the next visit, with no visit mixing the two.
  {
    const a = join(work, 'a'), b = join(work, 'b');
    await cp(siteDir, a, { recursive: true });
    await cp(siteDir, b, { recursive: true });
    await rm(join(b, 'sw.js'));
    await writeFile(join(b, 'index.html'), (await readFile(join(b, 'index.html'), 'utf8')).replace('</body>', '<!-- build b --></body>'));
    execFileSync('python3', [join(root, 'tools', 'web', 'write_web_app.py'), b], { stdio: 'ignore' });
    const [hashA, hashB] = [await siteHashes(a), await siteHashes(b)];
    const versionB = await workerVersion(b);
    site.setRoot(a);
    const ctx = await browser.newContext(kPhone);
    const p = await ctx.newPage();
    const appLog = [];
    p.on('console', (msg) => { if (msg.text().startsWith('app:')) appLog.push(msg.text()); });
    await openGame(p, site.url);
    await waitForWorker(p);
    site.setRoot(b);
    await openGame(p, site.url);  // the new build installs beside the old one
    let waiting = false;
    for (let end = Date.now() + 60000; !waiting && Date.now() < end; await p.waitForTimeout(200))
      waiting = await p.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting);
    const files = Object.keys(hashA);
    const stillA = await servedHashes(p, files);
    check('while the new build installs, the visit keeps the old build\'s files', waiting &&
          files.every((f) => stillA[f] === hashA[f]) && !(await p.content()).includes('build b'), `waiting ${waiting}`);
    // The page finds the new build waiting, lets it take over and reloads on its files.
    await p.goto(site.url);
    let started = false;
    for (let end = Date.now() + 60000; !started && Date.now() < end; await p.waitForTimeout(200))
      started = await p.evaluate(() => !!(window.Module && Module.firstFrameMs) && document.body.innerHTML.includes('build b'))
        .catch(() => false);  // the reload may come in between
    const nowB = await servedHashes(p, files);
    const keys = await p.evaluate(() => caches.keys());
    const workers = await p.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return ['active', 'waiting', 'installing'].map((k) => `${k} ${r[k] ? r[k].state : '-'}`).join(', ');
    });
    check('the next visit runs the new build\'s files only', files.every((f) => nowB[f] === hashB[f]) &&
          JSON.stringify(keys) === JSON.stringify([`updraft / ${versionB}`]) &&
          (await p.evaluate(() => !!Module.firstFrameMs)), `caches ${JSON.stringify(keys)}; ${workers}; ${appLog.join(' | ')}`);
    await ctx.close();
    site.setRoot(siteDir);
  }

  const context = await browser.newContext(kPhone);
  await context.addInitScript(wrapDeviceApis, false);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const firstFrame = await openGame(page, site.url + '?autopilot');
  console.log(`first frame ${firstFrame} ms after navigation (phone shape, first visit)`);

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const response = await fetch(link.href);
    return { type: response.headers.get('content-type'), body: await response.json(), href: link.href };
  });
  const m = manifest.body;
  check('the manifest is served as a web app manifest', manifest.type === 'application/manifest+json', manifest.type);
  check('the manifest names the game, its start, full screen, landscape and colours',
        m.name && m.short_name && m.short_name.length <= 12 && m.start_url && m.scope && m.display === 'fullscreen' &&
        m.orientation === 'landscape' && /^#[0-9a-f]{6}$/i.test(m.background_color) && /^#[0-9a-f]{6}$/i.test(m.theme_color),
        JSON.stringify({ ...m, icons: undefined }));
  const icons = [];
  for (const icon of m.icons || []) {
    const bytes = Buffer.from(await page.evaluate(async (u) => Array.from(new Uint8Array(await (await fetch(u)).arrayBuffer())),
                                                  new URL(icon.src, manifest.href).href));
    const size = pngSize(bytes);
    icons.push({ ...icon, fits: !!size && icon.sizes === `${size[0]}x${size[1]}` && icon.type === 'image/png' });
  }
  const has = (sizes, purpose) => icons.some((i) => i.fits && i.sizes === sizes && (i.purpose || 'any').includes(purpose));
  check('the icons exist at 192 and 512 pixels, and a maskable one', icons.every((i) => i.fits) && has('192x192', 'any') &&
        has('512x512', 'any') && has('512x512', 'maskable'), JSON.stringify(icons));

  // --- The service worker: this build's files, all of them, in a cache of its version.
  await waitForWorker(page);
  const version = await workerVersion(siteDir);
  const cached = await page.evaluate(async () => {
    const keys = await caches.keys();
    const out = {};
    for (const k of keys) out[k] = (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    return out;
  });
  check('the service worker installs with every file of the build', JSON.stringify(cached[`updraft / ${version}`]) ===
        JSON.stringify(Object.keys(hashes).sort()), JSON.stringify(cached));

  // --- The first touch, then a level.
  check('nothing is asked for before the first touch', (await page.evaluate(() => window.testCalls.length)) === 0,
        JSON.stringify(await page.evaluate(() => window.testCalls)));
  await page.waitForTimeout(300);
  await tapButton(page, 'playBtn');
  await page.waitForTimeout(500);
  const fullscreen = await calls(page, 'fullscreen'), orientation = await calls(page, 'orientation');
  check('the first touch asks for full screen and a landscape lock', fullscreen.length === 1 && orientation.length === 1 &&
        orientation[0].arg === 'landscape', JSON.stringify({ fullscreen, orientation }));
  const audio = await page.evaluate(() => Module.audio && Module.audio.context && Module.audio.context.state);
  check('the first touch starts the sound', audio === 'running', String(audio));
  check('no wake lock in the menu', (await calls(page, 'wakeLock')).length === 0);
  await page.waitForTimeout(300);
  await tapButton(page, 'mode1');
  let state = await waitFor(page, (d) => d.scene === 'GamePlay' && d.glider);
  await page.waitForTimeout(500);
  let wake = await calls(page, 'wakeLock');
  check('a level asks for the wake lock', wake.length === 1 && wake[0].arg === 'screen', JSON.stringify(wake));
  await hideAndShow(page);
  wake = await calls(page, 'wakeLock');
  check('the wake lock is asked for again when the page is shown again', wake.length === 2, JSON.stringify(wake));
  await tapButton(page, 'resumeBtn');  // hiding the page paused the run
  state = await waitFor(page, (d) => d.timeScale === 1 && d.settings && true, 5000);
  // The autopilot flies through rings: each pass vibrates.
  const buzz = await page.waitForFunction(() => window.testCalls.some((c) => c.name === 'vibrate'), null, { timeout: 120000 })
    .then(() => calls(page, 'vibrate'), () => []);
  check('a ring pass vibrates', buzz.length > 0 && buzz[0].scene === 'GamePlay' && buzz[0].arg > 0, JSON.stringify(buzz));

  // --- The render scale settles at the phone's size.
  state = await waitFor(page, (d) => d.renderScale && d.renderScale.steadySeconds > 4, 90000);
  const rs = state.renderScale;
  const top = 2 / 2.625;
  // A lower scale is kept only where it is measured faster: on some renderers the drawable itself.
  check('the render scale settles at the full drawable or from the pixel ratio capped at 2 down to half of it',
        rs && rs.adaptive && Math.abs(rs.top - top) < 1e-3 &&
        (rs.scale === 1 || (rs.scale >= top * 0.5 - 1e-3 && rs.scale <= top + 1e-3)) &&
        rs.steadySeconds > 4, JSON.stringify(rs));

  // --- Offline: every request to the page's server refused, the game still starts and flies.
  site.refuse(true);
  const before = site.requests.length;
  await openGame(page, site.url + '?autopilot');
  state = await startLevel(page);
  const t0 = state.time, p0 = state.glider.position;
  state = await waitFor(page, (d) => d.time > t0 + 3, 60000);
  const moved = Math.hypot(state.glider.position[0] - p0[0], state.glider.position[2] - p0[2]);
  check('with the server refusing every request, a reload starts the game and flies a level',
        state.scene === 'GamePlay' && state.time > t0 + 3 && moved > 10,
        `${state.scene}, ${(state.time - t0).toFixed(1)} s flown, ${moved.toFixed(0)} m; requests refused: ${site.requests.slice(before).join(' ')}`);
  // Still offline, Quit then PLAY AGAIN: the closing screen starts the game anew at its menu.
  await openGame(page, site.url);
  await waitFor(page, (d) => d.scene === 'Menu' && d.gui.some((g) => g.name === 'playBtn'));
  await page.evaluate(() => history.back());
  await waitFor(page, (d) => d.gui.some((g) => g.name === 'yesBtn'));
  await tapButton(page, 'yesBtn');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('ended')).display !== 'none',
                             null, { timeout: 15000 });
  await page.locator('#play-again').tap();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 60000 });
  state = await waitFor(page, (d) => d.scene === 'Menu' && d.gui.some((g) => g.name === 'playBtn'));
  check('offline, Quit\'s closing screen PLAY AGAIN returns to the menu', state.scene === 'Menu' &&
        state.gui.some((g) => g.name === 'playBtn'), state.scene);
  site.refuse(false);
  check('no page errors', errors.length === 0, errors.join(' | '));
  await context.close();

  // --- Refusals change nothing; the wake lock's is logged once.
  {
    const ctx = await browser.newContext(kPhone);
    await ctx.addInitScript(wrapDeviceApis, true);
    const p = await ctx.newPage();
    const logs = [], pageErrors = [];
    p.on('console', (msg) => logs.push(msg.text()));
    p.on('pageerror', (e) => pageErrors.push(String(e)));
    await openGame(p, site.url);
    state = await startLevel(p);
    await p.waitForTimeout(500);
    await hideAndShow(p);
    await tapButton(p, 'resumeBtn');
    await p.waitForTimeout(500);
    state = await dump(p);
    const asked = await p.evaluate(() => window.testCalls.map((c) => c.name));
    const refusals = logs.filter((l) => l.includes('wake lock refused'));
    check('refused full screen, orientation and wake lock change nothing', asked.includes('fullscreen') &&
          asked.includes('orientation') && asked.filter((n) => n === 'wakeLock').length === 2 &&
          state.scene === 'GamePlay' && state.timeScale === 1 && pageErrors.length === 0 &&
          !logs.some((l) => /Uncaught/.test(l)), `${asked.join(' ')}; ${state.scene}; ${pageErrors.join(' | ')}`);
    check('a refused wake lock is logged once', refusals.length === 1, JSON.stringify(refusals));
    await ctx.close();
  }

  // --- The GUI stays as sharp as at scale 1: the menu's Play button, pixel for pixel.
  {
    const ctx = await browser.newContext(kPhone);
    const p = await ctx.newPage();
    await openGame(p, site.url + '?renderScale=1');
    await p.waitForTimeout(1500);
    const play = (await dump(p)).gui.find((g) => g.name === 'playBtn').rect;
    const caption = [play[0] + play[2] * 0.2, play[1] + play[3] * 0.25, play[2] * 0.6, play[3] * 0.5];
    const full = await crop(p, caption);
    // Held low: a still menu draws too few frames for the scale to adapt on its own.
    await openGame(p, site.url + '?renderScale=0.5');
    state = await waitFor(p, (d) => d.renderScale && d.renderScale.scale < 0.7, 30000);
    await p.waitForTimeout(1500);
    const scaled = await crop(p, caption);
    const diff = meanDifference(full, scaled);
    check('the GUI\'s text is drawn as at scale 1 when the 3D view is scaled', state.renderScale.scale < 0.7 && diff < 1,
          `3D scale ${state.renderScale.scale.toFixed(3)}, mean difference ${diff.toFixed(2)} of 255`);
    await ctx.close();
  }

  // --- Safe areas: the GUI's rectangle keeps out of the insets (a notch each side and a bar
  // below here, as the page reports them), its pictures and touches alike.
  {
    const ctx = await browser.newContext(kPhone);
    const p = await ctx.newPage();
    await openGame(p, site.url);
    const inset = [48, 0, 48, 24];  // CSS px: left, top, right, bottom
    await p.evaluate((i) => { Module.safeAreaInsets = () => i; }, inset);
    await p.waitForTimeout(1500);
    // The options button, at the left edge: drawn and touched only where the insets put it.
    const button = (await dump(p)).gui.find((g) => g.name === 'optionsBtn').rect;
    const w = 915 - inset[0] - inset[2], h = 412 - inset[1] - inset[3];
    const at = [inset[0] + ((button[0] + button[2] / 2) * w) / 1280, inset[1] + ((button[1] + button[3] / 2) * h) / 800];
    const unmoved = [((button[0] + button[2] / 2) * 915) / 1280, ((button[1] + button[3] / 2) * 412) / 800];
    const pixel = async ([x, y]) => (await crop(p, [(x * 1280) / 915 - 1, (y * 800) / 412 - 1, 2, 2])).slice(0, 3);
    const [there, notThere] = [await pixel(at), await pixel(unmoved)];
    await p.touchscreen.tap(at[0], at[1]);
    await p.waitForTimeout(500);
    const d = await dump(p);
    check('the GUI keeps to the safe area: a button is drawn and touched where the insets put it',
          Math.abs(there[0] - notThere[0]) + Math.abs(there[1] - notThere[1]) + Math.abs(there[2] - notThere[2]) > 30 &&
          d.gui.some((g) => g.name === 'title_options.png'),
          `at ${at.map(Math.round)} ${there}, at ${unmoved.map(Math.round)} ${notThere}; ${d.gui.slice(0, 3).map((g) => g.name).join(' ')}`);
    await ctx.close();
  }
} finally {
  await browser.close();
  await site.close();
  await rm(work, { recursive: true, force: true });
}
finish('app');
