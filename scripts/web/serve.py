#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Serves a folder of static files on the loopback, as any web server would serve the page:
   serve.py FOLDER [PORT]        (PORT 0, the default, takes a free one)
prints "http://127.0.0.1:PORT/" once it listens, then serves until it is stopped. The one type
a web server must be told is WebAssembly's; gzip as most servers send it, when the browser asks."""
import functools
import gzip
import http.server
import io
import os
import sys


@functools.lru_cache(maxsize=64)
def compressed_at(path, mtime_ns):
    with open(path, "rb") as f:
        return gzip.compress(f.read(), 6)


# Compressed once per version of a file, as a web server keeps its compressed copies.
def compressed(path):
    return compressed_at(path, os.stat(path).st_mtime_ns)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".html": "text/html; charset=utf-8"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().send_head()
        body = compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = functools.partial(Handler, directory=folder)
    # Compressed before the first visitor comes, as a server's precompressed copies are.
    for name in os.listdir(folder):
        if os.path.isfile(os.path.join(folder, name)):
            compressed(os.path.join(folder, name))
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
