// Keeps this version of the game (the page, the wasm, the content and the music) so it starts offline after
// the first visit. The build writes VERSION (a hash of the files) and FILES; a changed version is
// a changed worker, which the browser installs beside the old one and which then drops the old
// version's files.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'zedfront-' + VERSION;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zedfront-') && k !== CACHE).map((k) => caches.delete(k))))
        .then(() => self.clients.claim()));
});

// This version's files from the cache (the page whatever its query, ?scene=N), anything else
// from the network.
self.addEventListener('fetch', (event) => {
    const req = event.request;
    if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
    const page = req.mode === 'navigate';
    event.respondWith(caches.open(CACHE)
        .then((cache) => cache.match(page ? './' : req, { ignoreSearch: page }))
        .then((hit) => hit || fetch(req)));
});
