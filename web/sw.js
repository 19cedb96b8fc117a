// The page's service worker: a second visit plays with the network off. The page's
// own files are fetched from the network first (so a new build is picked up at once)
// and kept; the pack's bundles carry their content hash in the address, so a kept
// copy is always right and is served without asking the network. After its first
// load the page sends the bundle addresses it fetched, and they are kept too.
'use strict';
const CACHE = 'farmyard-v2';
const CORE = ['./', 'index.html', 'farm-page.js', 'farm.js', 'farm.wasm', 'pack-list.json',
              'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (!event.data || event.data.type !== 'cache') return;
  const urls = (event.data.urls || []).filter((u) => typeof u === 'string' && u.startsWith('bundles/'));
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const url of urls) {
      if (!(await cache.match(url))) await cache.add(url);
    }
  }).then(() => event.source && event.source.postMessage({ type: 'cached', count: urls.length }))
    .catch((e) => event.source && event.source.postMessage({ type: 'cache-failed', error: String(e) })));
});

function isPack(url) {
  return url.origin === self.location.origin && url.pathname.includes('/bundles/') && url.searchParams.has('v');
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (isPack(url)) {
    event.respondWith(caches.open(CACHE).then(async (cache) => {
      const kept = await cache.match(request);
      if (kept) return kept;
      const response = await fetch(request);
      if (response.ok) cache.put(request, response.clone());
      return response;
    }));
    return;
  }
  // The page's own files: the network first, the kept copy when it cannot be reached.
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request.mode === 'navigate' ? './' : request, copy));
    }
    return response;
  }).catch(async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: true });
    return kept || Response.error();
  }));
});
