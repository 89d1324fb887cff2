# SPDX-License-Identifier: MIT
"""Where the window puts its controls, in pixels of its client area at 96 dpi (the window's
description in twips, divided by 15), and what a screenshot of it must show there."""

import winesession as ws

CLIENT_SIZE = (417, 217)
# name: (left, top, width, height)
BUTTONS = {
    "Command3": (0, 0, 65, 25),     # 終　了
    "Command4": (64, 0, 65, 25),    # 初期化
    "Command2": (256, 0, 81, 25),   # 計算停止
    "Command1": (336, 0, 81, 25),   # 計算開始
}
COUNT_PANEL = (112, 128, 201, 25)  # Picture2
VALUE_PANEL = (112, 160, 201, 25)  # Picture1
PANEL_LABELS = {"Label2": (80, 128, 33, 25), "Label1": (80, 160, 33, 25)}
FORMULA = (112, 72, 169, 25)       # Label3, the prefix of the formula
FRACTION_LINE = (224, 80, 256)     # Line1: x1, y, x2
RULE = (129, 24, 256)              # Line2, seen between 初期化 and 計算停止: x1, y, x2
FRAME = (336, 32, 73, 177)
# The options in the frame, in the window's coordinates; 低　速 is the one selected at start.
OPTIONS = {
    "Option4": (344, 64, 57, 33),   # 光　速
    "Option1": (344, 96, 57, 25),   # 高　速
    "Option2": (344, 120, 65, 33),  # 中　速
    "Option3": (344, 144, 65, 33),  # 低　速
}
INDICATOR_WIDTH = 16


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def crop(image, rect, inset=0):
    x, y, w, h = rect
    return image.crop(x + inset, y + inset, w - 2 * inset, h - 2 * inset)


def panel_inside(image, rect):
    # The panel's own border (a sunken edge of two pixels) is not part of what it shows.
    return crop(image, rect, inset=2)


def window_shot(session, window):
    return session.screenshot(session.geometry(window))


def wait_painted(session, window, timeout=60):
    """A screenshot of the window once it has been painted and holds still."""
    last = [None]

    def settled():
        shot = window_shot(session, window)
        painted = all(ws.white(shot.at(*centre(r))) for r in (COUNT_PANEL, VALUE_PANEL))
        same = last[0] is not None and last[0].pixels == shot.pixels
        last[0] = shot
        return shot if painted and same else None

    return ws.poll("the window painted and still", settled, timeout=timeout, every=0.2)


def start(session, exe):
    """The program started and its window up, painted and still: (process, window)."""
    program = session.run_windows(exe)
    window = session.wait_window(ws.TITLE)
    wait_painted(session, window)
    return program, window


def click(session, window, name):
    """A real click on the middle of button name."""
    x, y = session.geometry(window)[:2]
    cx, cy = centre(BUTTONS[name])
    session.click(x + cx, y + cy)


def end(session, program, window, what="the program ended"):
    """終　了 clicked, はい taken by Return (the default button), and status 0."""
    click(session, window, "Command3")
    session.key(session.wait_window(ws.BOX_TITLE), "Return")
    status = program.wait(timeout=60)
    ws.check(status == 0, f"{what} with status {status}")


def has_dark_text(image):
    return image.count(ws.dark) >= 15


def gray(p):
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) // 1000


def caption_pixels(face):
    """Pixels well darker than the face they are on: a caption's, greyed or not."""
    values = sorted(gray(p) for row in face.pixels for p in row)
    ground = values[len(values) // 2]
    return face.count(lambda p: gray(p) < ground - 40)


def check_idle(shot):
    """The window as the program starts: its panels white and empty, every label and button
    with its text, and only start and exit enabled (the others' texts greyed, not dark)."""
    for name, rect in (("Picture2", COUNT_PANEL), ("Picture1", VALUE_PANEL)):
        inside = panel_inside(shot, rect)
        stray = [(x, y, inside.at(x, y)) for y in range(inside.height)
                 for x in range(inside.width) if not ws.white(inside.at(x, y))]
        ws.check(not stray, f"{name} is white and empty ({inside.width} × {inside.height}) "
                 f"{stray[:5]}")
        outside = crop(shot, rect)
        edge = [outside.at(x, 0) for x in range(outside.width)]
        ws.check(not all(ws.white(p) for p in edge), f"{name} has its edge")
    for name, rect in PANEL_LABELS.items():
        label = crop(shot, rect)
        whites = label.count(ws.white)
        ws.check(whites > label.width * label.height // 2 and has_dark_text(label),
                 f"{name} is dark text on white ({whites} white pixels)")
    for name, rect in BUTTONS.items():
        face = crop(shot, rect, inset=3)
        text = caption_pixels(face)
        enabled = name in ("Command1", "Command3")
        ws.check(text >= 15, f"{name} shows its caption ({text} pixels of text)")
        ws.check(has_dark_text(face) == enabled,
                 f"{name} {'enabled' if enabled else 'greyed'} ({face.count(ws.dark)} dark pixels)")
    for name, (x, y, w, h) in OPTIONS.items():
        dot = crop(shot, (x, y, INDICATOR_WIDTH, h)).count(ws.dark)
        selected = name == "Option3"
        ws.check((dot > 0) == selected,
                 f"{name} {'selected' if selected else 'not selected'} ({dot} dark pixels)")
        ws.check(has_dark_text(crop(shot, (x + INDICATOR_WIDTH, y, w - INDICATOR_WIDTH, h))),
                 f"{name} shows its caption")
    ws.check(has_dark_text(crop(shot, FORMULA)), "the formula's text is drawn")
    x1, y, x2 = FRACTION_LINE
    line = [shot.at(x, y) for x in range(x1 + 1, x2 - 1)]
    ws.check(all(ws.dark(p) for p in line), "the fraction line is drawn")
    x1, y, x2 = RULE
    rule = [shot.at(x, y) for x in range(x1 + 1, x2 - 1)]
    ws.check(all(ws.dark(p) for p in rule), "the rule under the buttons")
