// Keeps the game on the device after the first visit so it starts with no network.
//
// Updates are atomic: the build stamps its digest into this file, into the cache's name and
// into the names the page asks for (orbelune.js?v=<digest>), so a new build installs a
// whole new copy beside the old one, and the old one is removed only once the new one is
// complete. The first visit's downloads are reused from the browser's cache instead of
// fetched again. The page itself has no stamped name: it is taken from the HTTP cache only
// when it is this build's page, and fetched past the cache otherwise.
//
// A stamped name is not proof of a file: a host half-way through copying a release answers
// the new names with old files, and the browser's cache keeps those for as long as the host
// lets it. So every file is checked against its own digest, stamped here too, before it is
// kept: one that does not match is fetched past the browser's cache, then under a name no
// cache has seen, and if it still does not match the new copy is not made at all (the old
// one stays in charge, and the browser tries the new worker again on a later visit).
'use strict';
const BUILD = '@ORB_BUILD_ID@';
const CACHE = 'orbelune-' + BUILD;
const V = '?v=' + BUILD;
const DIGESTS = @ORB_WEB_DIGESTS@;
// The build the page runs, which it names when it registers this worker (sw.js?game=NAME):
// the one with WebAssembly SIMD where a module with a SIMD instruction validates, else the
// plain one, or the plain one where the SIMD build would not do after all (see index.html).
// Only that one is kept; the other joins the copy if the page ever fetches it through here.
const GAME = (() => {
  const named = new URL(self.location.href).searchParams.get('game');
  if (named && DIGESTS[named + '.wasm']) return named;
  try {
    if (@ORB_WEB_SIMD@ === 1 && WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1,
      123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]))) return 'orbelune-simd';
  } catch (e) {
    // no SIMD here
  }
  return 'orbelune';
})();
const KEPT = [GAME + '.js', GAME + '.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
              'icon-maskable-512.png'];

async function fetchOk(url, cache) {
  const res = await fetch(url, { cache });
  if (!res.ok) throw new Error(`${url}: ${res.status}`);
  return res;
}

async function matches(res, file) {
  const digest = await crypto.subtle.digest('SHA-256', await res.clone().arrayBuffer());
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('') === DIGESTS[file];
}

// This build's `file`, checked: from the browser's cache when it has it (`first`), then past
// it, then by a name no cache has seen.
async function verified(file, first) {
  const url = file + V;
  const fresh = url + '&fresh=' + Date.now().toString(36) + Math.random().toString(36).slice(2);
  for (const [u, cache] of [[url, first], [url, 'reload'], [fresh, 'no-store']]) {
    const res = await fetchOk(u, cache);
    if (await matches(res, file)) return res;
  }
  throw new Error(`${file}: the server has another build of it`);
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
    const [page, ...files] = await Promise.all([thePage(), ...KEPT.map((f) => verified(f, 'force-cache'))]);
    const cache = await caches.open(CACHE);
    await cache.put('./', page);
    await Promise.all(files.map((res, i) => cache.put(KEPT[i] + V, res)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('orbelune-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// A stamped file of this build that the copy lacks (the other build's script or module):
// fetched, and kept once it matches.
async function fetchAndKeep(req, file) {
  const res = await fetch(req);
  if (res.ok && await matches(res, file)) {
    const cache = await caches.open(CACHE);
    await cache.put(file + V, res.clone());
  }
  return res;
}

self.addEventListener('fetch', (event) => {
  const req = event.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page's address carries test options (?seed=...): any address of the page is the page.
  const navigate = req.mode === 'navigate';
  const file = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  const ours = url.search === V && Object.prototype.hasOwnProperty.call(DIGESTS, file);
  const copy = () => caches.open(CACHE).then((c) => c.match(navigate ? './' : req));
  // A request past every cache (the page's Try again, or a second try at a file that did
  // not match) goes to the network; the copy answers only when there is none.
  if (req.cache === 'reload' || req.cache === 'no-store') {
    event.respondWith(fetch(req).catch((err) => copy().then((hit) => hit || Promise.reject(err))));
    return;
  }
  event.respondWith(copy().then((hit) => hit || (ours ? fetchAndKeep(req, file) : fetch(req))));
});
