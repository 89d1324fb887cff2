#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# usage: layers_faults.py <project folder>
#
# layers.py fails on each way of saying "this differs by system" other than the lists: every
# case plants one fault in a copy of src/ and cmake/ and checks that layers.py fails and names
# it; the copy left as it is passes.
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def edit(path, old, new):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    if old not in text:
        raise SystemExit(f"FAIL: {path} no longer holds {old!r}: the case plants nothing")
    with open(path, "w", encoding="utf-8") as file:
        file.write(text.replace(old, new, 1))


def replacing_file(src):
    # A system's copy of a shared file, listed as the old mechanism listed it.
    shutil.copy(f"{src}/forms/Timer.cpp", f"{src}/forms/systems/windows/Timer.cpp")
    edit(f"{src}/forms/CMakeLists.txt", "  windows        systems/windows/SystemFiles.cpp",
         "  windows        systems/windows/SystemFiles.cpp systems/windows/Timer.cpp")


def taken_out(src):
    edit(f"{src}/forms/systems/linux/target.cmake", "find_package(PkgConfig REQUIRED)",
         "list(REMOVE_ITEM EAPPROX_FORMS_SOURCES Timer.cpp)\nfind_package(PkgConfig REQUIRED)")


def misspelt_system(src):
    edit(f"{src}/forms/CMakeLists.txt", "  windows web    QtWindowing.cpp",
         "  windows wbe    QtWindowing.cpp")


def misspelt_folder(src):
    os.makedirs(f"{src}/media/systems/linx")
    shutil.copy(f"{src}/forms/systems/linux/X11.cpp", f"{src}/media/systems/linx/X11.cpp")


def unlisted_file(src):
    shutil.copy(f"{src}/forms/systems/linux/X11.cpp", f"{src}/forms/systems/web/X11.cpp")


def stray_ifdef(src):
    edit(f"{src}/forms/Fonts.cpp", "#include <cmath>",
         "#include <cmath>\n#ifdef Q_OS_WIN\n#include <windows.h>\n#endif")


CASES = [
    (replacing_file, "stands in for forms/Timer.cpp"),
    (taken_out, "takes a file out of its layer's list"),
    (misspelt_system, '"wbe" in the list of EAPPROX_FORMS_SOURCES is no system'),
    (misspelt_folder, "systems/linx is none of the systems"),
    (unlisted_file, "forms/systems/web/X11.cpp: no list names it for web"),
    (stray_ifdef, "forms/Fonts.cpp:"),
]


def run(top):
    result = subprocess.run([sys.executable, os.path.join(HERE, "layers.py"), f"{top}/src"],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    if len(sys.argv) != 2:
        print("usage: layers_faults.py <project folder>", file=sys.stderr)
        return 2
    project = sys.argv[1]
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for plant, said in [(None, None)] + CASES:
            top = os.path.join(scratch, plant.__name__ if plant else "as_it_is")
            shutil.copytree(f"{project}/src", f"{top}/src")
            shutil.copytree(f"{project}/cmake", f"{top}/cmake")
            name = plant.__name__ if plant else "the tree as it is"
            if plant:
                plant(f"{top}/src")
            status, output = run(top)
            if plant is None:
                good = status == 0
            else:
                good = status == 1 and any(said in line and line.startswith("FAIL")
                                           for line in output.splitlines())
            print(f"{'ok' if good else 'FAIL'}: {name}")
            if not good:
                failed += 1
                print(output.rstrip())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
