// The page's service worker: after one visit the program starts with no network at all.
//
// Each build of the page has a cache of its own, named after the build, holding every file the
// page needs. The worker fills it when it is installed, checking each file against the SHA-256
// that the build wrote below, so that a file of another build (a deploy half done) fails the
// install rather than joining the cache; the browser tries again at a later visit. A worker
// serves only its own build's cache. A new build's worker waits until no page of the old build
// is open, then takes over and deletes the old caches, so a page never mixes the files of two
// builds.
'use strict';

// Filled in by tools/build_web.sh: the build's name, and each file with its SHA-256.
const build = 'unbuilt';
const build_files = {};

const cache_prefix = 'vemos-dinosaurs-';
const cache_name = cache_prefix + build;
// The page itself, for every navigation within the worker's scope.
const page_file = 'index.html';

function hex(bytes) {
  return Array.from(new Uint8Array(bytes), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function fill_cache() {
  const cache = await caches.open(cache_name);
  try {
    for (const [file, sha256] of Object.entries(build_files)) {
      const response = await fetch(new Request(file, { cache: 'no-cache' }));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
      if (digest !== sha256) throw new Error(`${file} belongs to another build`);
      await cache.put(file, response);
    }
  } catch (error) {
    await caches.delete(cache_name);
    throw error;
  }
}

async function remove_old_caches() {
  for (const name of await caches.keys())
    if (name.startsWith(cache_prefix) && name !== cache_name) await caches.delete(name);
}

async function answer(request) {
  const cache = await caches.open(cache_name);
  const kept = await cache.match(request.mode === 'navigate' ? page_file : request,
                                 { ignoreSearch: true });
  return kept || fetch(request);
}

self.addEventListener('install', (event) => event.waitUntil(fill_cache()));
self.addEventListener('activate', (event) => event.waitUntil(remove_old_caches()));
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
