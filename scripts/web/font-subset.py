#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Cuts the two faces the page embeds down to the characters the program can show:
   font-subset.py OUTDIR SOURCE...
writes OUTDIR/ipagp.ttf (IPAPGothic) and OUTDIR/LiberationSans-Regular.ttf, each holding
printable ASCII and every other character of the given source files (the window's table, the
handlers' messages, the run-time errors, what a screen reader is told), plus the message
boxes' buttons as Qt's Japanese translation words them. The family names stay, so the program
finds the faces by name as it does on a desktop."""
import os
import subprocess
import sys

FACES = {
    "ipagp.ttf": "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "LiberationSans-Regular.ttf": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
}
# Qt's qtbase_ja.qm: はい (Yes), いいえ (No), キャンセル, 閉じる; the rest of a box is ours.
BUTTONS = "はいいえキャンセル閉じる"


def main():
    out, sources = sys.argv[1], sys.argv[2:]
    characters = {chr(c) for c in range(0x20, 0x7F)} | set(BUTTONS)
    for source in sources:
        with open(source, encoding="utf-8") as f:
            characters |= {c for c in f.read() if ord(c) >= 0x80}
    os.makedirs(out, exist_ok=True)
    text = os.path.join(out, "characters.txt")
    with open(text, "w", encoding="utf-8") as f:
        f.write("".join(sorted(characters)))
    for name, face in FACES.items():
        subprocess.run([sys.executable, "-m", "fontTools.subset", face, f"--text-file={text}",
                        f"--output-file={os.path.join(out, name)}", "--layout-features=*",
                        "--name-IDs=*", "--name-languages=*"], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
