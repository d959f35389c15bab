// Keeps the game in the browser's cache so that it starts at once, and with no network: every
// file of the site is answered from this build's cache, and fetched (and cached) when missing.
// A new build comes with a new copy of this file (its cache is named after the build's files):
// the browser installs it beside the old one, and it takes over at the next start, once no page
// of the old build is open, so that a page never mixes the files of two builds.
const CACHE = 'mimbleton-@BUILD@';
const FILES = ['./', 'index.html', 'page.js', 'mimbleton.js', 'mimbleton.wasm', 'mimbleton.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith('mimbleton-') && key !== CACHE)
                                    .map((key) => caches.delete(key)))));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((cached) => cached || fetch(event.request).then((response) => {
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    }))));
});

self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(self.clients.matchAll({type: 'window'}).then((windows) =>
    windows.length ? windows[0].focus() : self.clients.openWindow('./')));
});
