# SPDX-License-Identifier: MIT
"""Reads the number a result panel shows from a screenshot, without the program's help: the
panel's ink is cut into glyphs by its blank columns, and each glyph is matched against the
digits of the panel's face (IPAPGothic, drawn here by ImageMagick from the font file the
program ships). Each glyph is scaled to its own box first, so the condensing of the face and
small differences of rasterizers do not count; only the shapes do."""

import subprocess

GRID_W, GRID_H = 8, 12
CHARS = "0123456789"


def ink(p):
    # Dark enough to be text on the panel's white; anti-aliased edges count by how dark.
    gray = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000
    return max(0.0, (230 - gray) / 230)


def _read_pgm(data):
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    raster = parts[4][:width * height] if len(parts) > 4 else b""
    return [[raster[y * width + x] for x in range(width)] for y in range(height)]


def _boxed(mask):
    """The ink of one glyph resampled to a fixed grid of its bounding box."""
    rows = [y for y, row in enumerate(mask) if any(v > 0.2 for v in row)]
    cols = [x for x in range(len(mask[0])) if any(row[x] > 0.2 for row in mask)]
    if not rows or not cols:
        return None, (0, 0)
    y0, y1, x0, x1 = rows[0], rows[-1] + 1, cols[0], cols[-1] + 1
    h, w = y1 - y0, x1 - x0
    grid = []
    for gy in range(GRID_H):
        for gx in range(GRID_W):
            ya, yb = y0 + gy * h / GRID_H, y0 + (gy + 1) * h / GRID_H
            xa, xb = x0 + gx * w / GRID_W, x0 + (gx + 1) * w / GRID_W
            total = area = 0.0
            for y in range(int(ya), min(int(yb) + 1, y1)):
                for x in range(int(xa), min(int(xb) + 1, x1)):
                    oy = min(yb, y + 1) - max(ya, y)
                    ox = min(xb, x + 1) - max(xa, x)
                    if oy > 0 and ox > 0:
                        total += mask[y][x] * oy * ox
                        area += oy * ox
            grid.append(total / area if area else 0.0)
    return grid, (w, h)


class Templates:
    """The digits of each of the given faces (font files); a glyph is read as the digit of
    whichever face it resembles most, and the face is remembered."""

    def __init__(self, fonts):
        self.digits = {}
        for font in fonts:
            for c in CHARS:
                pgm = subprocess.run(
                    ["convert", "-font", font, "-pointsize", "42", "-density", "72",
                     "-background", "white", "-fill", "black", "label:" + c, "-depth", "8",
                     "pgm:-"], stdout=subprocess.PIPE, check=True).stdout
                gray = _read_pgm(pgm)
                mask = [[max(0.0, (230 - v) / 230) for v in row] for row in gray]
                self.digits[(font, c)], _ = _boxed(mask)

    def classify(self, grid):
        """(digit, face, best score, best score of any other digit)."""
        scores = sorted((sum((a - b) ** 2 for a, b in zip(grid, t)), c, font)
                        for (font, c), t in self.digits.items())
        best, c, font = scores[0]
        second = next(score for score, other, _ in scores if other != c)
        return c, font, best, second


def glyphs(panel):
    """Ink columns of a panel image cut into runs: [(x0, x1, mask)]."""
    mask = [[ink(p) for p in row] for row in panel.pixels]
    width = panel.width
    inked = [any(row[x] > 0.2 for row in mask) for x in range(width)]
    runs, x = [], 0
    while x < width:
        if inked[x]:
            start = x
            while x < width and inked[x]:
                x += 1
            runs.append((start, x, [row[start:x] for row in mask]))
        else:
            x += 1
    return runs


class Reading:
    def __init__(self):
        self.text = ""
        # The least sure glyph: its best match's distance over that of the best other digit.
        self.doubt = 0.0
        # For each face, how far the glyphs read are from that face's drawing of them.
        self.faces = {}


def read(panel, templates):
    """What the panel shows (its leading blank is not ink, so not read)."""
    reading = Reading()
    boxes = []
    for x0, x1, mask in glyphs(panel):
        grid, (w, h) = _boxed(mask)
        boxes.append((grid, w, h))
    tallest = max((h for _, _, h in boxes), default=0)
    for grid, w, h in boxes:
        if h < tallest * 0.4:
            reading.text += "."
            continue
        c, _, best, second = templates.classify(grid)
        reading.doubt = max(reading.doubt, best / second if second else 1.0)
        for (face, digit), template in templates.digits.items():
            if digit == c:
                distance = sum((a - b) ** 2 for a, b in zip(grid, template))
                reading.faces[face] = reading.faces.get(face, 0.0) + distance
        reading.text += c
    return reading
