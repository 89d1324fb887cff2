#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# usage: layers.py <src folder> [--graph]
#
# Draws the includes of the sources and fails on one that goes up a layer, on a Qt header in the
# core, on a file of the program that includes anything of testing/, and on any circle of
# includes. A file and its header are one node: X.cpp including Y.h and Y.cpp including X.h is a
# circle. The CMake files of the program are read too: a target that compiles a source of
# another folder by its path, instead of linking the target that builds it, fails, and so does
# one of the program's targets that links testing.
import os
import re
import sys

# Lowest first; a file may include its own layer and those below it. The longest prefix wins.
LAYERS = [
    ("core", 0),
    ("forms/runtime", 1),
    ("forms", 2),
    ("media", 3),
    ("app", 4),
]
# What only tests link sits above every layer: it may include anything, and nothing of the
# program includes it.
TESTING = "testing"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A source named by a path that leaves the CMake file's own folder.
FOREIGN_SOURCE = re.compile(r'(\$\{(?:PROJECT|CMAKE)_SOURCE_DIR\}|\.\./)[^\s)"]*\.(?:cpp|h)\b')
LINKS_TESTING = re.compile(r'target_link_libraries\s*\(([^)]*)\)', re.S)


def folder_of(path):
    return os.path.dirname(path).replace(os.sep, "/")


def layer_of(path):
    folder = folder_of(path)
    best = None
    for prefix, rank in LAYERS:
        if folder == prefix or folder.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, rank)
    return best


def is_testing(path):
    folder = folder_of(path)
    return folder == TESTING or folder.startswith(TESTING + "/")


def includes_of(full):
    """(line number, bracket, name) of every include in the file."""
    found = []
    with open(full, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            include = INCLUDE.match(line)
            if include:
                found.append((number, include.group(1), include.group(2)))
    return found


def cmake_faults(root, path):
    """What a CMake file of the program does against the layers."""
    with open(os.path.join(root, path), encoding="utf-8") as cmake:
        text = cmake.read()
    faults = []
    line_of = lambda offset: text.count("\n", 0, offset) + 1
    for foreign in FOREIGN_SOURCE.finditer(text):
        faults.append(f"{path}:{line_of(foreign.start())}: compiles {foreign.group(0)} by its "
                      "path; link the target that builds it")
    if not is_testing(path):
        for link in LINKS_TESTING.finditer(text):
            if "testing" in link.group(1).split()[1:]:
                faults.append(f"{path}:{line_of(link.start())}: a target of the program links "
                              "testing")
    return faults


def node(path):
    return os.path.splitext(path)[0]


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--graph"):
        print("usage: layers.py <src folder> [--graph]", file=sys.stderr)
        return 2
    root = sys.argv[1]
    between = set()  # (from layer, to layer), for --graph
    files = []
    cmakes = []
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".cpp", ".h")):
                files.append(os.path.relpath(os.path.join(folder, name), root))
            elif name == "CMakeLists.txt":
                cmakes.append(os.path.relpath(os.path.join(folder, name), root))
    if not files:
        print(f"FAIL: no sources under {root}")
        return 1

    failures = []
    for path in sorted(cmakes):
        failures.extend(cmake_faults(root, path))
    edges = {}
    for path in sorted(files):
        here = layer_of(path)
        if here is None and not is_testing(path):
            failures.append(f"{path}: in no layer")
            continue
        for number, bracket, name in includes_of(os.path.join(root, path)):
            where = f"{path}:{number}: {name}"
            if bracket == "<":
                if here and here[1] == 0 and name.startswith("Q"):
                    failures.append(f"{where}: the core takes the standard library only")
                continue
            if not os.path.isfile(os.path.join(root, name)):
                continue  # generated (a .moc) or beside the file
            edges.setdefault(node(path), set()).add(node(name))
            ends = [TESTING if is_testing(p) else layer_of(p)[0] if layer_of(p) else "?"
                    for p in (path, name)]
            if ends[0] != ends[1]:
                between.add(tuple(ends))
            if is_testing(path):
                continue
            if is_testing(name):
                failures.append(f"{where}: the program includes testing/, which only tests link")
                continue
            there = layer_of(name)
            if there is None:
                failures.append(f"{where}: in no layer")
            elif there[1] > here[1]:
                failures.append(f"{where}: {here[0]} includes {there[0]}, a layer above it")

    # Circles, by depth-first search over the nodes; each reported once, from its first node.
    state = {}
    reported = set()

    def visit(current, trail):
        state[current] = "open"
        trail.append(current)
        for following in sorted(edges.get(current, ())):
            if following == current:
                continue
            if state.get(following) == "open":
                circle = trail[trail.index(following):] + [following]
                key = frozenset(circle)
                if key not in reported:
                    reported.add(key)
                    failures.append("circle: " + " -> ".join(circle))
            elif following not in state:
                visit(following, trail)
        trail.pop()
        state[current] = "done"

    for start in sorted(edges):
        if start not in state:
            visit(start, [])

    if len(sys.argv) == 3:
        for source in sorted({a for a, _ in between}):
            print(f"{source} -> " + ", ".join(sorted(b for a, b in between if a == source)))
    for failure in failures:
        print(f"FAIL: {failure}")
    print(f"{len(files)} files, {len(cmakes)} CMake files, "
          f"{sum(len(v) for v in edges.values())} includes between nodes, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
