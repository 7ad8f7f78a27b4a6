// The site kept for visits without the network: every file of this build
// in a cache named after the build, taken whole when the worker installs.
// A new build is a new worker with a cache of its own; once it is in
// charge the caches of the builds before it go.
const Cache = 'daybreak-@BUILD@';
const Files = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('daybreak-') && name !== Cache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page whatever its options (?seed=7, a site's tags), the other files
// by name; what the cache lacks comes from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const page = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : null;
  event.respondWith(caches.open(Cache)
    .then((cache) => cache.match(page || request, { ignoreSearch: !!page }))
    .then((kept) => kept || fetch(request)));
});
