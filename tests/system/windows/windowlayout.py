# SPDX-License-Identifier: MIT
"""Where the window puts its controls (the window's table, as the build writes it: pixels of
its client area at 96 dpi) and what a screenshot of it must show there."""

import harness

T = harness.table()
CLIENT_SIZE = T.client_size
BUTTONS = {name: T.rect(name) for name in T.of_kind("CommandButton")}
START, STOP, EXIT, RESET = "Command1", "Command2", "Command3", "Command4"
# The upper panel shows the count, the lower one its value.
COUNT_PANEL, VALUE_PANEL = (T.rect(panel) for _, panel in T.labelled())
PANEL_LABELS = {label["label"]: T.rect(label["label"]) for label in T.data["labels"]}
FORMULA = T.rect("Label3")  # the prefix of the formula, ｅ＝ｌｉｍ（１＋　　　）
FRACTION_LINE = T.line("Line1")
# Line2 runs under the buttons; it is seen between 初期化 and 計算停止.
RULE_Y = T.line("Line2")[1]
RULE = (BUTTONS[RESET][0] + BUTTONS[RESET][2], RULE_Y, BUTTONS[STOP][0])
# The options in the frame, in the window's coordinates.
OPTIONS = {name: T.rect(name) for name in T.of_kind("OptionButton")}
SELECTED_OPTION = T.selected_option()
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
        painted = all(harness.white(shot.at(*centre(r))) for r in (COUNT_PANEL, VALUE_PANEL))
        same = last[0] is not None and last[0].pixels == shot.pixels
        last[0] = shot
        return shot if painted and same else None

    return harness.wait_for(settled, timeout, every=0.2, what="the window painted and still")


def start(session, exe):
    """The program started and its window up, painted and still: (process, window)."""
    program = session.run_windows(exe)
    window = session.wait_window(T.title, process=program)
    wait_painted(session, window)
    return program, window


def click(session, window, name):
    """A real click on the middle of button name."""
    x, y = session.geometry(window)[:2]
    cx, cy = centre(BUTTONS[name])
    session.click(x + cx, y + cy)


def end(session, program, window, what="the program ended"):
    """終　了 clicked, はい taken by Return (the default button), and status 0."""
    click(session, window, EXIT)
    session.key(session.wait_window(T.box_title), "Return")
    status = program.wait(timeout=60)
    harness.check(status == 0, f"{what} with status {status}")


def has_dark_text(image):
    return image.count(harness.dark) >= 15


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
                 for x in range(inside.width) if not harness.white(inside.at(x, y))]
        harness.check(not stray, f"{name} is white and empty ({inside.width} × {inside.height}) "
                      f"{stray[:5]}")
        outside = crop(shot, rect)
        edge = [outside.at(x, 0) for x in range(outside.width)]
        harness.check(not all(harness.white(p) for p in edge), f"{name} has its edge")
    for name, rect in PANEL_LABELS.items():
        label = crop(shot, rect)
        whites = label.count(harness.white)
        harness.check(whites > label.width * label.height // 2 and has_dark_text(label),
                      f"{name} is dark text on white ({whites} white pixels)")
    for name, rect in BUTTONS.items():
        face = crop(shot, rect, inset=3)
        text = caption_pixels(face)
        enabled = name in (START, EXIT)
        harness.check(text >= 15, f"{name} shows its caption ({text} pixels of text)")
        harness.check(has_dark_text(face) == enabled,
                      f"{name} {'enabled' if enabled else 'greyed'} "
                      f"({face.count(harness.dark)} dark pixels)")
    for name, (x, y, w, h) in OPTIONS.items():
        dot = crop(shot, (x, y, INDICATOR_WIDTH, h)).count(harness.dark)
        selected = name == SELECTED_OPTION
        harness.check((dot > 0) == selected,
                      f"{name} {'selected' if selected else 'not selected'} ({dot} dark pixels)")
        harness.check(has_dark_text(crop(shot, (x + INDICATOR_WIDTH, y, w - INDICATOR_WIDTH, h))),
                      f"{name} shows its caption")
    harness.check(has_dark_text(crop(shot, FORMULA)), "the formula's text is drawn")
    x1, y, x2, _ = FRACTION_LINE
    line = [shot.at(x, y) for x in range(x1 + 1, x2 - 1)]
    harness.check(all(harness.dark(p) for p in line), "the fraction line is drawn")
    x1, y, x2 = RULE
    rule = [shot.at(x, y) for x in range(x1 + 1, x2 - 1)]
    harness.check(all(harness.dark(p) for p in rule), "the rule under the buttons")
