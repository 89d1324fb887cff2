#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Uses the program through a real screen reader, Orca, with the keyboard only, and checks what
# Orca speaks: speech-dispatcher writes every utterance to a text file instead of a sound card.
# usage: orca_speech.py   (the program and the window's table named as harness.py says)
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata

from atspi_support import (CLEARED, EXIT, LABELS, RESET, START, STOP, T, check, descendants,
                           failures, find_application, harness, program_environment, pump,
                           pyatspi, session, start_program, stopped_text, wait_for)

# The speed selected at start, and the one above it in the frame, a line up in flat review.
SLOW = T.caption(T.selected_option())
MIDDLE = T.caption(max((name for name in T.of_kind("OptionButton")
                        if T.rect(name)[1] < T.rect(T.selected_option())[1]),
                       key=lambda name: T.rect(name)[1]))
COUNT_LABEL, VALUE_LABEL = LABELS


def focused(app):
    for item in descendants(app):
        if item.getState().contains(pyatspi.STATE_FOCUSED):
            return item
    return None


def key(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        pump(0.15)


def tab_to(app, name, most=8):
    """Moves the focus with Tab until the named control has it."""
    for _ in range(most):
        item = focused(app)
        if item is not None and item.name == name:
            return True
        key("Tab")
        pump(0.2)
    item = focused(app)
    return item is not None and item.name == name


def run(s):
    speech = s.start_orca(idle=pump)

    program_process = start_program(s, program_environment(s))
    app = wait_for(lambda: find_application(program_process.pid))
    if not check(app is not None, "the program appears in the AT-SPI tree"):
        return
    window = wait_for(lambda: s.windows_of(program_process.pid))
    if not check(bool(window), "the program's window is on the display"):
        return
    # No window manager: the window gets the keyboard only when given it.
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window[0])], check=True)

    panels = {}
    for item in descendants(app):
        if item.getRole() == pyatspi.ROLE_LABEL and item.description in LABELS:
            panels[item.description] = item
    if not check(len(panels) == 2, "both panels are in the tree"):
        return

    # Tab through the window: start, exit, then the option group with its selected speed.
    speech.expect("the focused start button", START, "push button")
    key("Tab")
    speech.expect("the exit button", EXIT, "push button")
    key("Tab")
    speech.expect("the selected speed as focus enters the group", SLOW, "radio button",
                  "selected")
    key("Up")
    speech.expect("the speed chosen by an arrow key", MIDDLE, "radio button", "selected")
    key("Down")
    speech.expect("and back", SLOW, "radio button", "selected")

    # Start, let it count, stop. Start and exit are disabled at once, so the focus moves on to
    # the speed group; stop is a Tab away.
    check(tab_to(app, START), "Tab comes back to the start button")
    key("space")
    speech.expect("the speed group, where the focus goes once start is disabled", SLOW,
                  "radio button")
    pump(1.0)
    # On demand, the screen reader's flat review reads the panels' names, live: the line above
    # the selected speed holds the count (desktop layout, KP_7: previous line).
    key("KP_7")
    line = speech.expect("the count, read by flat review while counting", MIDDLE)
    # Orca echoes the key first ("7 "); the count comes after it.
    live = [int(word) for word in line.split() if word.isdigit()][-1:]
    check(live and live[0] > 0, "flat review reads the running count: %r" % line)
    before_stop = len(speech.lines())
    key("Tab")
    speech.expect("the stop button", STOP, "push button")
    check(tab_to(app, STOP), "the stop button has the focus")
    key("space")
    speech.expect("the start button, focused again", START, "push button")
    pump(0.5)
    shown = {label: panels[label].name for label in panels}
    check(shown[COUNT_LABEL].isdigit() and int(shown[COUNT_LABEL]) >= max(live + [1]),
          "the count panel shows %r, no less than read while counting" % shown[COUNT_LABEL])
    stopped = stopped_text(shown)
    # Nothing about the numbers while it counted.
    quiet = [line for line in speech.lines()[:before_stop] if "n=" in line or "e=" in line]
    check(not quiet, "nothing of the numbers is spoken while counting (%r)" % quiet[:3])
    speech.expect("the stopped values as the panels show them", stopped)
    notice = next((item for item in descendants(app)
                   if item.getRole() == pyatspi.ROLE_NOTIFICATION), None)
    check(notice is not None and notice.name == stopped,
          "the announcement reads %r in the window's own characters" % (notice and notice.name))
    # Once only.
    pump(0.5)
    repeats = [line for line in speech.lines()
               if unicodedata.normalize("NFKC", COUNT_LABEL + " " + shown[COUNT_LABEL]) in line]
    check(len(repeats) == 1, "the stop is spoken once (%d times)" % len(repeats))

    # Initialize: the panels are cleared.
    check(tab_to(app, RESET), "Tab reaches the initialize button")
    speech.expect("the initialize button", RESET, "push button")
    key("space")
    speech.expect("the cleared panels", CLEARED)
    check(notice is not None and notice.name == CLEARED,
          "the announcement reads %r" % (notice and notice.name))
    check(wait_for(lambda: panels[COUNT_LABEL].name == "" and panels[VALUE_LABEL].name == ""),
          "the panels are empty")

    # Exit, answered No.
    check(tab_to(app, EXIT), "Tab reaches the exit button")
    key("space")
    speech.expect("the exit question", T.exit_question)
    speech.expect("the default answer", "はい", "push button")
    key("Tab")
    speech.expect("the No button", "いいえ", "push button")
    key("space")
    pump(1.0)
    check(program_process.poll() is None, "No leaves the program running")
    print("--- spoken ---")
    for line in speech.lines():
        print(line)
    print("--- end ---", flush=True)


def main():
    harness.require("xdotool")
    with session() as s:
        try:
            run(s)
        finally:
            if failures and hasattr(s, "orca_log"):
                sys.stdout.write("--- spoken (on failure) ---\n" + harness.Speech(
                    os.path.join(s.work, "orca", "spoken.txt")).text() + s.orca_log_end())
            if os.environ.get("EAPPROX_KEEP_SPEECH"):
                kept = tempfile.mkdtemp(prefix="orca-speech-")
                shutil.copytree(os.path.join(s.work, "orca"), kept, dirs_exist_ok=True)
                print("kept: " + kept)


if __name__ == "__main__":
    harness.run(main)
