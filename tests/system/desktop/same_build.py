#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# usage: same_build.py <build folder the tests ran> <the package's build-commands folder>
#
# The program the tests run is the program the package ships: every file of the package's build
# is compiled in the tested build with the same command, and both link with the same flags. The
# two differ only in paths (the source and build folders, the install prefix compiled in) and in
# -Werror, which the package leaves out on purpose so that a later compiler's new warning does
# not fail it.
import json
import os
import re
import shlex
import sys

LINKER_FLAGS = ("CMAKE_BUILD_TYPE", "CMAKE_CXX_FLAGS", "CMAKE_EXE_LINKER_FLAGS",
                "CMAKE_SHARED_LINKER_FLAGS", "CMAKE_MODULE_LINKER_FLAGS")
# A definition whose value is a folder: its value is a path of the build, not of the program.
PATH_DEFINITION = re.compile(r'^(-D[A-Z_]+(?:DIR|PREFIX))=.*$')


def cache(folder):
    values = {}
    with open(os.path.join(folder, "CMakeCache.txt"), encoding="utf-8") as text:
        for line in text:
            match = re.match(r"^([A-Za-z_]+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if match:
                values[match.group(1)] = match.group(2)
    return values


def normalised(argument, roots):
    if argument.startswith("-ffile-prefix-map=") or argument == "-Werror":
        return None
    argument = PATH_DEFINITION.sub(r"\1=<path>", argument)
    # The folder that a relative install path leads to from bindir is a path too.
    argument = re.sub(r'^(-DEAPPROX_BIN_TO_[A-Z]+)=.*$', r"\1=<path>", argument)
    for root, name in roots:
        argument = argument.replace(root, name)
    return argument


def commands(folder):
    """Each object of the build (by its path under the build folder): its compile command."""
    values = cache(folder)
    roots = sorted([(values["CMAKE_HOME_DIRECTORY"], "<source>"),
                    (values["eapprox_BINARY_DIR"], "<build>")], key=lambda r: -len(r[0]))
    found = {}
    with open(os.path.join(folder, "compile_commands.json"), encoding="utf-8") as text:
        for entry in json.load(text):
            words = entry.get("arguments") or shlex.split(entry["command"])
            words = [w for w in (normalised(a, roots) for a in words[1:]) if w is not None]
            output = os.path.join(entry["directory"], words[words.index("-o") + 1])
            output = os.path.relpath(output, values["eapprox_BINARY_DIR"])
            # The program's own sources and what moc makes of them in its targets' folders.
            program = any(not os.path.relpath(entry["file"], root).startswith("..")
                          for root in (os.path.join(values["CMAKE_HOME_DIRECTORY"], "src"),
                                       os.path.join(values["eapprox_BINARY_DIR"], "src")))
            found[output] = (words, program)
    return found, values


def main():
    if len(sys.argv) != 3:
        print("usage: same_build.py <tested build> <package build-commands>", file=sys.stderr)
        return 2
    tested, tested_cache = commands(sys.argv[1])
    shipped, shipped_cache = commands(sys.argv[2])
    failures = []
    program = 0
    for output, (words, of_program) in sorted(shipped.items()):
        if not of_program:
            continue  # the build's own tools (the chime and icon generators)
        program += 1
        if output not in tested:
            failures.append(f"{output}: compiled for the package, not in the tested build")
        elif tested[output][0] != words:
            only_shipped = [w for w in words if w not in tested[output][0]]
            only_tested = [w for w in tested[output][0] if w not in words]
            failures.append(f"{output}: the package has {only_shipped}, the tested build "
                            f"{only_tested}")
    for flag in LINKER_FLAGS:
        mine = tested_cache.get(flag, "")
        theirs = shipped_cache.get(flag, "")
        if flag == "CMAKE_CXX_FLAGS":
            mine, theirs = (re.sub(r"-ffile-prefix-map=\S+", "", v).split() for v in (mine, theirs))
        if mine != theirs:
            failures.append(f"{flag}: the package has {theirs!r}, the tested build {mine!r}")
    if program == 0:
        failures.append("the package's build compiled nothing of src/")
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"{program} files of the program compared, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
