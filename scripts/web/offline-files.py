#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes what the page and its service worker know of the page's own files:
   offline-files.py FOLDER SERVICE_WORKER_SOURCE [NAME...]
(NAME: a further file of FOLDER that its index.html loads, kept with the page's own)
FOLDER/files.js sets self.eapproxFiles = {version, bytes: {name: size}}: the loader shows the
program's download against its size (a server's Content-Length is the compressed one), the
worker checks what it keeps. The version is the project's and a digest of the files, so that
any change to them is a new version. FOLDER/service-worker.js is that same table followed by the
worker: its first lines differ from one version to the next, which is how a browser learns
that there is a new one."""
import hashlib
import json
import os
import sys

KEPT = ["index.html", "page.css", "page.js", "loader.js", "files.js", "eapprox.js",
        "eapprox.wasm", "eapprox-64.png", "eapprox-256.png", "manifest.webmanifest"]


def table(version, sizes):
    return ("// Written by the build: this version of the page and each file's size in bytes.\n"
            "self.eapproxFiles = " + json.dumps({"version": version, "bytes": sizes}, indent=1)
            + ";\n")


def main():
    folder, worker, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    project_version = os.environ.get("EAPPROX_VERSION", "0")
    digest = hashlib.sha256()
    sizes = {}
    for name in KEPT + [name for name in extra if name not in KEPT]:
        if name == "files.js":
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
        sizes[name] = len(data)
    version = f"{project_version}-{digest.hexdigest()[:12]}"
    # files.js lists its own size: written until that size holds (at most twice more).
    sizes["files.js"] = 0
    while True:
        text = table(version, sizes).encode()
        if sizes["files.js"] == len(text):
            break
        sizes["files.js"] = len(text)
    with open(os.path.join(folder, "files.js"), "wb") as f:
        f.write(text)
    with open(worker, "rb") as f:
        body = f.read()
    with open(os.path.join(folder, "service-worker.js"), "wb") as f:
        f.write(text + b"\n" + body)
    print(version)


if __name__ == "__main__":
    main()
