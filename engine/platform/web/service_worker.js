// The installed game's service worker. tools/web/write_web_app.py writes it into the site as sw.js
// at the end of tools/web/build_web.sh, with the build's version (a hash of every file of the
// site) and the list of those files, whatever they are.
//
// - install: every file of this build goes into a cache of this version, straight from the
//   server (never the browser's HTTP cache, which may hold an older build's file);
// - fetch: the page's own files come from that cache alone, so the game starts and plays with
//   no network after the first visit (other origins, the promotion server, are not touched:
//   without a network the house ads are simply absent); a file the build did not list goes to
//   the network;
// - a new build installs beside the old one and waits: the page that runs the old build keeps
//   its files. The next visit finds it waiting and asks it to take over (web_page.js), which
//   deletes the old build's cache, so no visit ever mixes two builds' files.
'use strict';
const VERSION = '@UPDRAFT_BUILD_VERSION@';
const FILES = @UPDRAFT_BUILD_FILES@;
const PREFIX = 'updraft-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'updraft-take-over') self.skipWaiting();
  if (event.data === 'updraft-version' && event.source) event.source.postMessage({ updraftVersion: VERSION });
});

const scope = new URL(self.registration.scope);

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin) return;
  // The page itself, whatever its options (?autopilot, ?scene=...), is index.html.
  const page = request.mode === 'navigate' &&
      (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = page ? await cache.match('index.html')
                     : await cache.match(request, { ignoreSearch: true, ignoreVary: true });
    return hit || fetch(request);
  })());
});
