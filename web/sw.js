// Keeps the game on the device after the first visit so it starts with no network. The
// build stamps the name below with a digest of the files, so each new build installs its
// own copy and the old one is removed.
'use strict';
const CACHE = 'orbelune-@ORB_BUILD_ID@';
const FILES = ['./', 'index.html', 'orbelune.js', 'orbelune.wasm', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page's address carries test options (?seed=...): any address of the page is the page.
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(req, { ignoreSearch: req.mode === 'navigate' }))
    .then((hit) => hit || fetch(req)));
});
