#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Cuts the two faces the page embeds down to the characters the program can show:
   font-subset.py OUTDIR TEXTS.json
writes OUTDIR/ipagp.ttf (IPAPGothic) and OUTDIR/LiberationSans-Regular.ttf, each holding
printable ASCII (the panels' numbers, the names in a control's failure) and every character of
the texts that the program itself lists (data/textlist: the window's table, both boxes, the
run-time errors, Qt's Japanese buttons), and OUTDIR/characters.txt, the set they were cut to.
The family names stay, so the program finds the faces by name as it does on a desktop."""
import json
import os
import subprocess
import sys

FACES = {
    "ipagp.ttf": "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "LiberationSans-Regular.ttf": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
}


def main():
    out, listing = sys.argv[1], sys.argv[2]
    with open(listing, encoding="utf-8") as f:
        texts = json.load(f)
    if not texts or not all(isinstance(t, str) for t in texts):
        sys.exit(f"font-subset.py: {listing} holds no list of texts")
    characters = {chr(c) for c in range(0x20, 0x7F)}
    for text in texts:
        characters |= {c for c in text if c not in "\n\t"}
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
