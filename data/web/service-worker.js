// SPDX-License-Identifier: MIT
// Keeps the page for use without a network: the files of one version (self.eapproxFiles, put
// before this by the build: the version and each file's size) in a cache named after it,
// served from there first. A server with another version gives the browser another worker
// (its first lines differ), which fills its own cache, takes over and drops every other
// version's: a page never mixes the files of two versions.
"use strict";
const names = Object.keys(self.eapproxFiles.bytes);
const folder = new URL("./", self.location).pathname;
// Named after the folder too: another folder of the same site keeps its own versions.
const cachePrefix = `eapprox ${folder} `;
const cacheName = cachePrefix + self.eapproxFiles.version;

// Each file whole, of the size the build gave it: a folder half copied on the server, or a
// version that changed under the download, leaves the version that was there in use.
async function fetchWhole(name) {
  const response = await fetch(new Request(name, { cache: "no-cache" }));
  if (!response.ok)
    throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  if (body.byteLength !== self.eapproxFiles.bytes[name])
    throw new Error(`${name}: ${body.byteLength} bytes, not ${self.eapproxFiles.bytes[name]}`);
  return response;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(names.map(fetchWhole));
    const cache = await caches.open(cacheName);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith(cachePrefix) && key !== cacheName)
        await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin)
    return;
  if (!url.pathname.startsWith(folder))
    return;
  // The folder's own address is its index.html.
  const name = url.pathname.slice(folder.length) || "index.html";
  if (!names.includes(name))
    return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    return (await cache.match(name)) || fetch(event.request);
  })());
});
