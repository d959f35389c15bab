// Keeps the game in the browser's cache so that it starts with no network: every file of the
// site is answered from the cache first, and fetched (and cached) when missing.
const CACHE = 'mimbleton-v1';
const FILES = ['./', 'index.html', 'page.js', 'mimbleton.js', 'mimbleton.wasm', 'mimbleton.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key !== CACHE).map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // A newer build replaces the cached files as soon as the network has them; offline, the cache answers.
  event.respondWith(caches.open(CACHE).then((cache) =>
    fetch(event.request).then((response) => {
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    }).catch(() => cache.match(event.request, {ignoreSearch: true}))));
});

self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(self.clients.matchAll({type: 'window'}).then((windows) =>
    windows.length ? windows[0].focus() : self.clients.openWindow('./')));
});
