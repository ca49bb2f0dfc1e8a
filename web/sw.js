// Keeps the game on the device after the first visit so it starts with no network.
//
// Updates are atomic: the build stamps its digest into this file, into the cache's name and
// into the names the page asks for (orbelune.js?v=<digest>), so a new build installs a
// whole new copy beside the old one, and the old one is removed only once the new one is
// complete. The stamped names are a build's own, so whatever answers them (the browser's
// HTTP cache included) answers with that build's file: the first visit's downloads are
// reused instead of fetched again. The page itself has no stamped name: it is taken from
// the HTTP cache only when it is this build's page, and fetched past the cache otherwise.
'use strict';
const BUILD = '@ORB_BUILD_ID@';
const CACHE = 'orbelune-' + BUILD;
const V = '?v=' + BUILD;
// The build the page picks on this browser (see index.html): with WebAssembly SIMD where a
// module with a SIMD instruction validates, else the plain one. Only that one is kept.
const SIMD = (() => {
  try {
    return @ORB_WEB_SIMD@ === 1 && WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1,
      123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
  } catch (e) {
    return false;
  }
})();
const GAME = SIMD ? 'orbelune-simd' : 'orbelune';
const STAMPED = [GAME + '.js', GAME + '.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
                 'icon-maskable-512.png'].map((f) => f + V);

async function fetchOk(url, cache) {
  const res = await fetch(url, { cache });
  if (!res.ok) throw new Error(`${url}: ${res.status}`);
  return res;
}

// This build's page: the cached copy when it names this build's files, else the server's.
async function thePage() {
  const cached = await fetchOk('./', 'force-cache').catch(() => null);
  if (cached && (await cached.clone().text()).includes(V)) return cached;
  const fresh = await fetchOk('./', 'reload');
  if (!(await fresh.clone().text()).includes(V)) throw new Error('the server has another build of the page');
  return fresh;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const [page, ...files] = await Promise.all([thePage(), ...STAMPED.map((u) => fetchOk(u, 'force-cache'))]);
    await cache.put('./', page);
    await Promise.all(files.map((res, i) => cache.put(STAMPED[i], res)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('orbelune-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page's address carries test options (?seed=...): any address of the page is the page.
  const navigate = req.mode === 'navigate';
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(navigate ? './' : req))
    .then((hit) => hit || fetch(req)));
});
