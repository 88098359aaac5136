// The installed game's service worker. tools/web/write_web_app.py writes it into the site as sw.js
// at the end of tools/web/build_web.sh, with the build's version (a hash of every file of the site
// and of this worker) and the list of those files, each with its size and SHA-256: a build's
// files belong together, and nothing else is ever taken for one of them.
//
// - install: every file of this build is fetched straight from the server (never the browser's
//   HTTP cache, which may hold an older build's file) and checked against the list; only when
//   all of them match do they go into a cache of this version. A host that holds files of two
//   builds (a deploy half done, or one made during the copy) fails the install and leaves no
//   cache: the old build keeps serving, and the next update check (web_page.js asks at every
//   visit) fetches everything again;
// - fetch: the page's own files come from that cache, so the game starts and plays with no
//   network after the first visit (other origins, the promotion server, are not touched:
//   without a network the house ads are simply absent). Each cached file is checked once per
//   start of this worker before it is served; one that is damaged or missing is fetched again
//   and kept when the server has this build's file, else the server's answer is passed on as
//   it is, never the damaged bytes. A file the build did not list goes to the network;
// - a new build installs beside the old one and waits: the page that runs the old build keeps
//   its files. The next visit finds it waiting and asks it to take over (web_page.js), which
//   deletes the old build's cache, so no visit ever mixes two builds' files;
// - copies of the game at other paths of the origin have caches of their own: a cache's name
//   carries its scope, and a worker deletes only its own scope's.
'use strict';
const VERSION = '@UPDRAFT_BUILD_VERSION@';
// Name (relative to the scope) -> { size: bytes, sha256: hex }.
const FILES = @UPDRAFT_BUILD_FILES@;
const scope = new URL(self.registration.scope);
const PREFIX = 'updraft ' + scope.pathname + ' ';
const CACHE = PREFIX + VERSION;
// Names before caches carried their scope: 'updraft-' and the version alone.
const OLD_NAME = /^updraft-[0-9a-f]{16}$/;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function isBuilds(name, bytes) {
  const want = FILES[name];
  return bytes.byteLength === want.size && (await sha256(bytes)) === want.sha256;
}

// Only the type goes with the bytes: they are stored decoded, whatever the server's encoding.
function keptResponse(bytes, from) {
  const type = from.headers.get('Content-Type');
  return new Response(bytes, { headers: type ? { 'Content-Type': type } : {} });
}

// The server's copy of `name` as this build made it; throws when it is anything else.
async function fetchChecked(name) {
  const response = await fetch(new Request(name, { cache: 'reload' }));
  if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
  const bytes = await response.arrayBuffer();
  if (!(await isBuilds(name, bytes))) {
    throw new Error(name + ' is not this build\'s (' + bytes.byteLength + ' bytes, the build\'s ' +
                    FILES[name].size + ')');
  }
  return keptResponse(bytes, response);
}

// Names checked (or stored) since this worker started, each a promise of its answer.
const checked = new Map();

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(FILES);
    try {
      const responses = await Promise.all(names.map(fetchChecked));
      await caches.delete(CACHE);  // what an interrupted install may have left
      const cache = await caches.open(CACHE);
      await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
    } catch (err) {
      await caches.delete(CACHE);
      console.log('app: build ' + VERSION + ' not installed (' + err + ')');
      throw err;
    }
    for (const name of names) checked.set(name, Promise.resolve(true));
  })());
});

// Whether the cache `key` is one this scope's worker made before names carried the scope.
async function oldCacheOfThisScope(key) {
  if (!OLD_NAME.test(key)) return false;
  return !!(await (await caches.open(key)).match(new URL('index.html', scope).href));
}

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if ((key.startsWith(PREFIX) && key !== CACHE) || (await oldCacheOfThisScope(key))) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'updraft-take-over') self.skipWaiting();
  if (event.data === 'updraft-version' && event.source) event.source.postMessage({ updraftVersion: VERSION });
});

// The cached copy of `name` once it is known to be the build's; null when it is not (dropped).
async function cachedChecked(cache, name) {
  const hit = await cache.match(name);
  if (!hit) return null;
  if (!checked.has(name)) {
    checked.set(name, hit.clone().arrayBuffer().then((bytes) => isBuilds(name, bytes), () => false));
  }
  if (await checked.get(name)) return hit;
  checked.delete(name);
  await cache.delete(name);
  console.log('app: the kept ' + name + ' was damaged; fetched again');
  return null;
}

async function serveFile(request, name) {
  const cache = await caches.open(CACHE);
  const hit = await cachedChecked(cache, name);
  if (hit) return hit;
  // Gone or damaged: fetched again, and kept when it is this build's file.
  const response = await fetch(new Request(request.url, { cache: 'reload' }));
  if (!response.ok) return response;
  const bytes = await response.clone().arrayBuffer();
  if (!(await isBuilds(name, bytes))) return response;  // another build's: passed on, not kept
  await cache.put(name, keptResponse(bytes, response));
  checked.set(name, Promise.resolve(true));
  return keptResponse(bytes, response);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page itself, whatever its options (?autopilot, ?scene=...), is index.html.
  const inScope = url.pathname.slice(scope.pathname.length);
  const name = request.mode === 'navigate' && (inScope === '' || inScope === 'index.html') ? 'index.html' : inScope;
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(serveFile(request, name));
});
