// The page's service worker: the whole site in one cache per version, so
// that a reload or a new visit plays with no server. The build fills in the
// version (a hash of the site's files) and the list of files. A new version
// installs beside the old one and waits: the browser makes it the page's
// only when no page of the old one is open, so a game never changes
// version under a player.
'use strict';

const VERSION = '@SITE_VERSION@';
const FILES = [@SITE_FILES@];
const CACHE = 'torvanel-' + VERSION;

self.addEventListener('install', (event) => {
  // Each file fresh from the server, never from the HTTP cache of an older version.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('torvanel-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache, whatever the query (?bank=, ?clock=);
// a HEAD is answered by the stored GET. Anything else goes to the network:
// a room's addresses and the join page above all, which only the server
// that holds the rooms can answer (a device's files are not kept).
self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' && req.method !== 'HEAD') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  if (url.pathname.startsWith('/room/') || url.pathname === '/join') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(req, { ignoreSearch: true, ignoreMethod: true }))
    .then((hit) => hit || fetch(req)));
});
