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
#
# What differs by system is read from the lists of each layer (eapprox_system_files in its
# CMakeLists.txt, cmake/EapproxSystem.cmake), and fails: a file of a system that stands in for a
# file of its layer's own (one by the same name) or a CMake file that takes one of the layer's
# files out; a name in a list or a folder under systems/ that is none of the systems; a file in a
# system's folder that its list does not name for that system; and an #if on the platform
# (Q_OS_*, _WIN32, __EMSCRIPTEN__) in a file that no list names for its systems.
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
# Files read, not compiled (the texts the browser's faces are cut to).
GLOB = re.compile(r'file\s*\(\s*GLOB[^)]*\)', re.S)
SYSTEM_LIST = re.compile(r'eapprox_system_files\s*\(\s*(\w+)([^)]*)\)', re.S)
# Taking a file out of a layer's list: what a replacing system file needs.
TAKES_OUT = re.compile(r'list\s*\(\s*(?:REMOVE_ITEM|FILTER\b[^)]*\bEXCLUDE)|\bREPLACES\b')
PLATFORM_IF = re.compile(r'^\s*#\s*(?:if|ifdef|ifndef|elif)\b.*?\b(Q_OS_\w+|_WIN32|__EMSCRIPTEN__)\b')
SYSTEMS_SET = re.compile(r'set\s*\(\s*EAPPROX_SYSTEMS\s+([^)]*)\)')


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
    read_only = [m.span() for m in GLOB.finditer(text)]
    for foreign in FOREIGN_SOURCE.finditer(text):
        if any(a <= foreign.start() < b for a, b in read_only):
            continue
        faults.append(f"{path}:{line_of(foreign.start())}: compiles {foreign.group(0)} by its "
                      "path; link the target that builds it")
    for takes in TAKES_OUT.finditer(strip_comments(text)):
        faults.append(f"{path}: takes a file out of its layer's list ({takes.group(0)}): a "
                      "system's file only adds")
    if not is_testing(path):
        for link in LINKS_TESTING.finditer(text):
            if "testing" in link.group(1).split()[1:]:
                faults.append(f"{path}:{line_of(link.start())}: a target of the program links "
                              "testing")
    return faults


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.split("\n"))


def known_systems(root):
    """The systems of cmake/EapproxSystem.cmake beside the source folder."""
    path = os.path.join(root, os.pardir, "cmake", "EapproxSystem.cmake")
    with open(path, encoding="utf-8") as cmake:
        found = SYSTEMS_SET.search(strip_comments(cmake.read()))
    if not found:
        sys.exit(f"FAIL: {path} names no EAPPROX_SYSTEMS")
    return found.group(1).split()


def system_lists(root, path, systems):
    """{file (relative to the source folder): its systems} of the lists in one CMake file, and
    the faults of those lists."""
    with open(os.path.join(root, path), encoding="utf-8") as cmake:
        text = strip_comments(cmake.read())
    folder = folder_of(path)
    listed, faults = {}, []
    for call in SYSTEM_LIST.finditer(text):
        current, naming = [], False
        for word in call.group(2).split():
            if word in systems:
                if not naming:
                    current, naming = [], True
                current.append(word)
                continue
            naming = False
            if not re.search(r"[./]", word):
                faults.append(f"{path}: \"{word}\" in the list of {call.group(1)} is no system "
                              f"(the systems are {', '.join(systems)})")
                continue
            if not current:
                faults.append(f"{path}: {word} comes before any system")
                continue
            listed.setdefault(os.path.normpath(os.path.join(folder, word)).replace(os.sep, "/"),
                              set()).update(current)
    return listed, faults


def system_faults(root, cmakes, files, systems):
    """What the lists and the system folders do against "a system's file only adds"; and the
    files that the lists name, with their systems."""
    listed, faults = {}, []
    for path in cmakes:
        found, wrong = system_lists(root, path, systems)
        faults.extend(wrong)
        for file, names in found.items():
            listed.setdefault(file, set()).update(names)
    present = set(files)
    for path in sorted(files):
        parts = path.split("/")
        if "systems" not in parts[:-1]:
            continue
        at = len(parts) - 2 - parts[:-1][::-1].index("systems")
        layer_folder = "/".join(parts[:at])
        system = parts[at + 1] if at + 1 < len(parts) - 1 else None
        if system not in systems:
            faults.append(f"{path}: systems/{system} is none of the systems "
                          f"({', '.join(systems)})")
            continue
        namesake = f"{layer_folder}/{parts[-1]}" if layer_folder else parts[-1]
        if namesake in present:
            faults.append(f"{path}: stands in for {namesake}, a file of the layer's own: a "
                          "system's file only adds what the shared code declares for it")
        if path.endswith(".cpp") or path.endswith(".h"):
            if system not in listed.get(path, ()):
                faults.append(f"{path}: no list names it for {system}")
        elif path.endswith(".cmake") and system not in listed.get(path, ()):
            faults.append(f"{path}: no list names it for {system}")
        for other in listed.get(path, ()):
            if other != system:
                faults.append(f"{path}: lies in systems/{system} but is listed for {other}")
    return listed, faults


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
            elif name == "CMakeLists.txt" or name.endswith(".cmake"):
                cmakes.append(os.path.relpath(os.path.join(folder, name), root))
    if not files:
        print(f"FAIL: no sources under {root}")
        return 1

    failures = []
    for path in sorted(cmakes):
        failures.extend(cmake_faults(root, path))
    systems = known_systems(root)
    listed, faults = system_faults(root, sorted(cmakes), files, systems)
    failures.extend(faults)
    for path in sorted(files):
        if path in listed:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                found = PLATFORM_IF.match(line)
                if found:
                    failures.append(f"{path}:{number}: #if on the platform ({found.group(1)}) in a "
                                    "file every system builds: put what differs in a system's "
                                    "file of the layer's list")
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
