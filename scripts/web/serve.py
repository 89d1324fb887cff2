#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Serves a folder of static files on the loopback, as a school's web server would serve the page:
   serve.py [OPTIONS] FOLDER [PORT]        (PORT 0, the default, takes a free one)
prints "http://127.0.0.1:PORT/" once it listens, then serves until it is stopped. The one type
a web server must be told is WebAssembly's; gzip as most servers send it, when the browser asks;
a folder's address without its last slash redirected to the one with it; and a strict
Content-Security-Policy, as a careful school's server sends it.

What a server can do wrong, for the tests (NAME is a path in FOLDER, e.g. eapprox.wasm):
  --no-redirect        a folder's address without its slash served as the folder's index.html
  --drop NAME          NAME answered 404, as if it had not been copied
  --truncate NAME:N    NAME served as its first N bytes, as a copy cut short on the server
  --cut NAME:N         NAME announced whole but the connection closed after N bytes of it
  --rate BYTES         every body sent at about BYTES a second
  --csp POLICY         that policy instead ("" for none)"""
import argparse
import email.utils
import functools
import gzip
import http.server
import os
import sys
import time
import urllib.parse

STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"


@functools.lru_cache(maxsize=64)
def compressed_at(path, mtime_ns, size):
    with open(path, "rb") as f:
        return gzip.compress(f.read()[:size], 6)


# Compressed once per version of a file, as a web server keeps its compressed copies.
def compressed(path, size=None):
    return compressed_at(path, os.stat(path).st_mtime_ns, size)


def name_and_bytes(text):
    name, _, count = text.rpartition(":")
    return name, int(count)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".html": "text/html; charset=utf-8",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        if self.server.options.csp:
            self.send_header("Content-Security-Policy", self.server.options.csp)
        super().end_headers()

    def send_head(self):
        options = self.server.options
        url_path = urllib.parse.urlsplit(self.path).path
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not url_path.endswith("/") and not options.no_redirect:
                self.send_response(301)
                self.send_header("Location", url_path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        name = os.path.relpath(path, self.directory)
        if not os.path.isfile(path) or name in options.drop:
            self.send_error(404, "File not found")
            return None
        stat = os.stat(path)
        # The file's time to the nanosecond and its size, as a server's entity tag: its time to
        # the second alone (Last-Modified) cannot tell a file rewritten within the second it was
        # last served, and a browser that checks its copy would keep the old one.
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        if name not in options.truncate and self.unchanged(tag, stat):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        size = options.truncate.get(name, stat.st_size)
        if "gzip" in self.headers.get("Accept-Encoding", ""):
            body, encoding = compressed(path, size), "gzip"
        else:
            with open(path, "rb") as f:
                body, encoding = f.read()[:size], None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        # A time is told only once its second is over: a file changed again within it would
        # have the same one.
        if int(stat.st_mtime) < int(time.time()):
            self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return (body, options.cut.get(name))

    def unchanged(self, tag, stat):
        # The tag, where the browser sends one, is the answer; else the time (see send_head).
        match = self.headers.get("If-None-Match")
        if match is not None:
            return tag in [t.strip().removeprefix("W/") for t in match.split(",")]
        since = self.headers.get("If-Modified-Since")
        if not since:
            return False
        try:
            return int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False

    def do_GET(self):
        answer = self.send_head()
        if answer:
            self.send_body(*answer)

    def do_HEAD(self):
        self.send_head()

    def send_body(self, body, cut_at):
        rate = self.server.options.rate
        end = len(body) if cut_at is None else min(cut_at, len(body))
        chunk = 65536
        started = time.monotonic()
        try:
            for at in range(0, end, chunk):
                self.wfile.write(body[at:min(at + chunk, end)])
                if rate:
                    ahead = (at + chunk) / rate - (time.monotonic() - started)
                    if ahead > 0:
                        time.sleep(ahead)
        except (BrokenPipeError, ConnectionResetError):
            return
        if cut_at is not None:
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=0)
    parser.add_argument("--no-redirect", action="store_true")
    parser.add_argument("--drop", action="append", default=[])
    parser.add_argument("--truncate", action="append", default=[], type=name_and_bytes)
    parser.add_argument("--cut", action="append", default=[], type=name_and_bytes)
    parser.add_argument("--rate", type=int, default=0)
    parser.add_argument("--csp", default=STRICT_POLICY)
    options = parser.parse_args()
    options.truncate = dict(options.truncate)
    options.cut = dict(options.cut)
    handler = functools.partial(Handler, directory=options.folder)
    # Compressed before the first visitor comes, as a server's precompressed copies are.
    for name in os.listdir(options.folder):
        path = os.path.join(options.folder, name)
        if os.path.isfile(path):
            compressed(path, options.truncate.get(name, os.stat(path).st_size))
    with http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler) as server:
        server.options = options
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
