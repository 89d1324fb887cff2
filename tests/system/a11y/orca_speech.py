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


class Speech:
    """What Orca has spoken so far, one utterance a line."""

    def __init__(self, path):
        self.path = path
        self.seen = 0  # lines already matched by an earlier expectation

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def expect(self, what, *parts, seconds=5.0):
        """Waits for the parts, spoken in one utterance or the one after, after the last match.

        Orca speaks the text as it was given, in the compatibility forms of its characters:
        a full-width letter as the letter, an ideographic space as a space."""
        wanted = [unicodedata.normalize("NFKC", part) for part in parts]

        def found():
            lines = self.lines()
            for i in range(self.seen, len(lines)):
                for heard in (lines[i], " ".join(lines[i:i + 2])):
                    heard = unicodedata.normalize("NFKC", heard)
                    if all(part in heard for part in wanted):
                        return (i + 1, heard)
            return None
        match = wait_for(found, seconds)
        if not check(match is not None, "spoken: %s %r" % (what, parts)):
            return ""
        self.seen = match[0]
        return match[1]


def write_speech_config(home, config_home, spoken):
    # No sound card: the synthesizer's audio goes to libao's null device, never heard.
    with open(os.path.join(home, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    config = os.path.join(config_home, "speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"))
    with open(os.path.join(config, "speechd.conf"), "w") as f:
        f.write('AddModule "textfile" "sd_generic" "textfile.conf"\n'
                'DefaultModule textfile\n'
                'AudioOutputMethod "libao"\n'
                'LanguageDefaultModule "en" "textfile"\n')
    with open(os.path.join(config, "modules", "textfile.conf"), "w") as f:
        f.write('GenericExecuteSynth "printf \'%%s\\\\n\' \'$DATA\' >> %s"\n'
                'GenericLanguage "en" "en" "utf-8"\n'
                'AddVoice "en" "MALE1" "default"\n' % spoken)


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


def run(s, work):
    spoken = os.path.join(work, "spoken.txt")
    config = os.path.join(work, "config")
    write_speech_config(work, config, spoken)
    # Orca's own words ("push button", "selected") in English, whatever the machine's locale.
    env = dict(os.environ, XDG_CONFIG_HOME=config, HOME=work, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("LANGUAGE", None)

    # The session says that a screen reader is on, as a desktop does when one is enabled.
    subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                   check=True)
    # Orca does not start while another Orca of this user runs anywhere on the machine: one of
    # a test that knows no lock is waited for, one that stays is named.
    def others():
        return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                              stdout=subprocess.PIPE, text=True).stdout.split()
    harness.wait_for(lambda: not others(), 60, every=0.5)
    if not check(not others(), "no other Orca of this user runs (%s)" % " ".join(others())):
        return
    # Orca gives up on a speech server that it has to start itself and that is slow to come.
    s.spawn(["speech-dispatcher", "-s", "-t", "0"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    if not check(wait_for(lambda: os.path.exists(socket)), "speech-dispatcher is listening"):
        return
    prefs = os.path.join(work, "orca")
    os.makedirs(prefs)
    s.spawn(["orca", "-u", prefs, "--debug-file=" + os.path.join(work, "orca.log")],
            env=dict(env, NO_AT_BRIDGE="1"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    speech = Speech(spoken)
    if not check(wait_for(speech.lines, 40), "Orca runs and speaks"):
        # What Orca was doing instead: the end of its own log.
        try:
            with open(os.path.join(work, "orca.log"), encoding="utf-8", errors="replace") as f:
                sys.stdout.write("--- orca.log (end) ---\n" + "".join(f.readlines()[-25:]))
        except FileNotFoundError:
            print("Orca wrote no log")
        return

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
    harness.require("orca", "speech-dispatcher", "xdotool", "pgrep")
    work = tempfile.mkdtemp(prefix="orca-speech-")
    try:
        with harness.machine_lock("orca"), session() as s:
            run(s, work)
    finally:
        if failures and os.path.exists(os.path.join(work, "spoken.txt")):
            with open(os.path.join(work, "spoken.txt"), encoding="utf-8") as f:
                sys.stdout.write("--- spoken (on failure) ---\n" + f.read())
        if os.environ.get("EAPPROX_KEEP_SPEECH"):
            print("kept: " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    harness.run(main)
