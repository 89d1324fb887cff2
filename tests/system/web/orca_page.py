#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The page heard through a real screen reader: Orca reads it in a real browser (Chromium or
# Firefox, on a desktop of the test's own with a window manager), driven from the keyboard only,
# with a voice that takes as long to speak as a real one. The walk is the desktop's: load,
# where-am-I, Tab to start, start, Tab round through the browser's toolbar back to stop, stop
# and the numbers, a speed by the arrow keys, initialize, exit answered No, exit answered Yes,
# the ended page. What is said is checked in order, and what must be said once is said once;
# after each change of the buttons, their states as AT-SPI tells them to Orca.
# usage: orca_page.py chromium|firefox FOLDER   (the page's folder; the window's table as
#                                                harness.py says)
import os
import re
import subprocess
import sys
import time
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402
from harness import check, fail  # noqa: E402

TREE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../.."))
T = harness.table()
START, STOP, EXIT, RESET = (T.caption(name) for name in
                            ("Command1", "Command2", "Command3", "Command4"))
LABELS = [label for label, _ in T.labelled()]
TITLE = T.title.strip()
FORMULA = "e = lim (1 + 1/n)^n, n"
SLOW = T.caption(T.selected_option())
MIDDLE = T.caption(max((name for name in T.of_kind("OptionButton")
                        if T.rect(name)[1] < T.rect(T.selected_option())[1]),
                       key=lambda name: T.rect(name)[1]))
QUESTION = "終了していいですか"
# Orca says a sentence ending in a full stop and a space as an utterance of its own.
ENDED = ["プログラムは終了しました。", "もう一度始めるには、このページを再読み込みしてください。",
         "The program has ended.", "Reload the page to start it again."]
RELOAD = "再読み込み"
# About as fast as a real voice speaks: what Orca queues late or twice is heard late or twice.
RATE = 14


def nfkc(text):
    return unicodedata.normalize("NFKC", text)


def key(s, name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=s.env, check=True,
                   timeout=30)


def chromium(s, url, profile):
    # No offer to translate the Japanese page (Chromium's own alert, read first).
    os.makedirs(os.path.join(profile, "Default"))
    with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
        f.write('{"translate": {"enabled": false}}')
    args = ["chromium", "--force-renderer-accessibility", "--user-data-dir=" + profile,
            "--no-first-run", "--no-default-browser-check", "--disable-gpu",
            "--enable-unsafe-swiftshader", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--window-size=900,600"]
    # Chromium's sandbox refuses to run as root; as any other user it stays on. Without the
    # sandbox, an infobar says so (--test-type keeps it away): a Tab round through the toolbar
    # would visit it, and Orca, taking it for the active window, forgets its focus mode.
    if os.getuid() == 0:
        args += ["--no-sandbox", "--test-type"]
    return s.spawn(args + [url], stdout=subprocess.DEVNULL, stderr=s.log("browser.log"))


def firefox(s, url, profile):
    with open(os.path.join(profile, "user.js"), "w") as f:
        for name, value in (("browser.shell.checkDefaultBrowser", "false"),
                            ("browser.startup.homepage_override.mstone", '"ignore"'),
                            ("browser.aboutwelcome.enabled", "false"),
                            ("datareporting.policy.dataSubmissionEnabled", "false"),
                            ("datareporting.policy.firstRunURL", '""'),
                            ("toolkit.telemetry.reportingpolicy.firstRun", "false"),
                            ("browser.startup.page", "0")):
            f.write('user_pref("%s", %s);\n' % (name, value))
    # Firefox gives AT-SPI its tree when the desktop says that assistive technology is on.
    return s.spawn(["firefox-esr", "--no-remote", "--profile", profile, "--width", "900",
                    "--height", "600", url], env=dict(s.env, GNOME_ACCESSIBILITY="1"),
                   stdout=subprocess.DEVNULL, stderr=s.log("browser.log"))


BROWSERS = {"chromium": ("chromium", chromium), "firefox": ("firefox-esr", firefox)}


# The page's buttons as the browser tells them over AT-SPI, where Orca reads them: each name
# and whether it is enabled ("sensitive"), one a line. Run in a process of its own on the
# session's bus.
STATES = r"""
import sys
import pyatspi
desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
documents = []
todo = [a for a in apps if a is not None and a.name.lower().startswith(sys.argv[1])]
while todo:
    node = todo.pop()
    try:
        # Firefox tells a page that is one application as an embedded application.
        if node.getRole() in (pyatspi.ROLE_DOCUMENT_WEB, pyatspi.ROLE_DOCUMENT_FRAME,
                              pyatspi.ROLE_EMBEDDED):
            documents.append(node)
            continue
        todo.extend(c for c in node if c is not None)
    except Exception:
        continue
for document in documents:
    todo = [document]
    while todo:
        node = todo.pop()
        try:
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                sensitive = node.getState().contains(pyatspi.STATE_SENSITIVE)
                print("%s\t%s" % (node.name, "enabled" if sensitive else "disabled"))
            todo.extend(c for c in node if c is not None)
        except Exception:
            continue
"""


def button_states(s, browser, expected, when):
    """Checks that AT-SPI tells each of the window's buttons enabled or disabled as it is."""
    app = {"chromium": "chromium", "firefox": "firefox"}[browser]

    def read():
        out = subprocess.run([sys.executable, "-c", STATES, app], env=s.env, text=True,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        return dict(line.split("\t", 1) for line in out.stdout.splitlines() if "\t" in line)
    wanted = {name: "enabled" if on else "disabled" for name, on in expected.items()}
    got = harness.wait_for(lambda: (lambda now: now if all(now.get(n) == v for n, v in wanted.items())
                                    else None)(read()), 20, every=0.5) or read()
    check(all(got.get(n) == v for n, v in wanted.items()),
          "%s: AT-SPI tells the buttons as they are, %s (told: %s)" % (
              when, ", ".join("%s %s" % kv for kv in wanted.items()),
              ", ".join("%s %s" % kv for kv in got.items() if kv[0] in wanted)))


def quiet(speech, seconds=1.5):
    """Waits until nothing more has been said for a while: the voice is done."""
    last = [len(speech.lines()), time.monotonic()]

    def settled():
        now = len(speech.lines())
        if now != last[0]:
            last[:] = [now, time.monotonic()]
        return time.monotonic() - last[1] > seconds
    harness.wait_for(settled, 30, every=0.1)


def voice_done(speech, margin=0.6):
    """Waits until the voice has said all that Orca gave it: the last utterance has had the time
    it takes to say. A key pressed sooner cuts short what Orca has queued, as for a listener."""
    lines = speech.lines()
    last = [len(lines), time.monotonic(), lines[-1] if lines else ""]

    def done():
        now = speech.lines()
        if len(now) != last[0]:
            last[:] = [len(now), time.monotonic(), now[-1]]
        return time.monotonic() - last[1] > 0.2 + len(last[2]) / RATE + margin
    harness.wait_for(done, 60, every=0.1)


def round_trip(s, speech, most=16):
    """Tab from the speeds until the page's focus has come round to the stop button."""
    for tabs in range(1, most + 1):
        start = len(speech.lines())
        key(s, "Tab")
        voice_done(speech)
        heard = [nfkc(line) for line in speech.lines()[start:]]
        # The page's controls, not its title: the browser's tab is named by the title too.
        page = [line for line in heard
                if any(nfkc(word) in line for word in (START, STOP, EXIT, RESET, SLOW, MIDDLE))]
        if not page:
            continue
        said = " ".join(page)
        if not check(nfkc(STOP) in said and "push button" in said,
                     "Tab %d, back in the page from the browser's toolbar: the stop button (%r)"
                     % (tabs, said)):
            fail("the walk goes on from the stop button only")
        check(all(nfkc(word) not in said for word in (SLOW, MIDDLE, START, EXIT, RESET)),
              "the focus comes to stop straight from the toolbar (%r)" % said)
        print("back in the page after %d Tabs, %d of them the browser's own" % (tabs, tabs - 1),
              flush=True)
        speech.seen = len(speech.lines())
        return
    fail("%d Tabs from the speeds never came back to the stop button" % most)


def walk(s, speech, browser):
    say = speech.expect
    # Load: the window's name and formula, then the button the program focused; where-am-I
    # finds the reader still there.
    say("the window, named by its title and formula, as the page loads", TITLE, FORMULA,
        seconds=90)
    say("the focused start button", START, "push button", seconds=20)
    key(s, "KP_Enter")
    say("where-am-I: the start button", START, "push button", seconds=20)
    key(s, "Tab")
    say("Tab: the exit button", EXIT, "push button", seconds=20)
    key(s, "shift+Tab")
    say("Shift+Tab: the start button", START, "push button", seconds=20)

    # Start: start and exit are disabled, the focus goes on to the speed group.
    key(s, "space")
    say("the selected speed, where the focus goes once start is disabled", SLOW,
        "radio button", seconds=20)

    def states(when, start, stop, exit, reset):
        button_states(s, browser, {START: start, STOP: stop, EXIT: exit, RESET: reset}, when)
    states("counting", False, True, False, False)
    # Tab past the window's last control goes through the browser's own toolbar and back into
    # the page, where it comes to the window's first enabled control, stop, as Tab comes round
    # from the last control to the first on the desktop (the disabled buttons passed over).
    round_trip(s, speech)
    if browser == "chromium":
        # Orca leaves the way it reads an application in the browser's toolbar, and Chromium
        # tells the page's application as a part of the page, where Orca takes that way up again
        # only on meeting the application itself: back on a button, Orca reads the page as text
        # and would take the keys a box answers to for its own. Its own key (Orca+A) goes back.
        key(s, "Insert+a")
        say("Orca+A: focus mode again", "Focus mode", seconds=20)
    key(s, "space")
    say("the start button, focused again", START, "push button", seconds=20)
    stopped = say("the numbers as they stopped", "n= ", "、e= 2.71", seconds=20)
    numbers = re.search(r"n= (\d+)、e= (\d\.\d+)", stopped)
    check(numbers is not None and int(numbers.group(1)) > 0,
          "the count and the value are spoken: %r" % stopped)
    # Each button's state is told as it is now, not as it was (初期化 enabled once stopped).
    states("stopped", True, False, True, True)

    # A speed by the arrow keys: selected at once, as on the desktop.
    key(s, "Tab")
    say("Tab: the exit button", EXIT, "push button", seconds=20)
    key(s, "Tab")
    say("Tab: the initialize button", RESET, "push button", seconds=20)
    key(s, "Tab")
    say("Tab: the selected speed", SLOW, "radio button", seconds=20)
    key(s, "Up")
    line = say("Up: the speed above it", MIDDLE, seconds=20)
    check("not selected" not in line, "the speed reached by the arrow key is not left unselected (%r)" % line)

    # Initialize.
    key(s, "shift+Tab")
    say("Shift+Tab: the initialize button", RESET, "push button", seconds=20)
    key(s, "space")
    # Initialize is disabled once done: the focus goes to the speed selected by the arrow key.
    say("the speed chosen by the arrow key, selected, where the focus goes", MIDDLE,
        "selected radio button", seconds=20)
    say("the panels cleared", "、".join(LABELS) + " を消去しました", seconds=20)
    states("initialized", True, False, True, False)

    # Exit, answered No from the keyboard (N, at once): back on the exit button.
    key(s, "shift+Tab")
    say("Shift+Tab: the exit button", EXIT, "push button", seconds=20)
    key(s, "space")
    say("the exit question, as a dialog with its title", TITLE, "dialog", QUESTION,
        seconds=20)
    say("its default answer", "はい(Y)", "push button", seconds=20)
    key(s, "n")
    say("N: the exit button again", EXIT, "push button", seconds=20)

    # Exit, answered Yes (Y): the ended page, its sentences in order, then its button.
    key(s, "space")
    say("the exit question again", TITLE, "dialog", QUESTION, seconds=20)
    say("its default answer", "はい(Y)", "push button", seconds=20)
    key(s, "y")
    say("the ended page, its sentences in order", *ENDED, seconds=20)
    line = say("the reload button", RELOAD, "push button", seconds=20)
    ended = nfkc(" ".join(speech.lines()))
    check(ended.index(nfkc(ENDED[0])) < ended.index(nfkc(ENDED[1])) <
          ended.index(nfkc(ENDED[2])), "the ended page's sentences in their order")


def once(speech):
    """What must be said once (or once for each time it comes) is said no more."""
    lines = [nfkc(line) for line in speech.lines()]
    counts = {
        "the exit question (asked twice)": (sum(QUESTION in line for line in lines), 2),
        "the numbers at the stop": (sum("、e= 2.71" in line for line in lines), 1),
        "the cleared panels": (sum("を消去しました" in line for line in lines), 1),
        "the ended page's first sentence": (sum(nfkc(ENDED[0]) in line for line in lines), 1),
    }
    for what, (heard, wanted) in counts.items():
        check(heard == wanted, "%s: said %d times" % (what, heard))
    check(not any("canvas" in line for line in lines), "no canvas is ever spoken")
    check(not any("grayed" in line for line in lines), "no button is said to be grayed")


def main(browser, folder):
    if browser not in BROWSERS:
        fail("usage: orca_page.py chromium|firefox FOLDER")
    program, start = BROWSERS[browser]
    harness.require("Xvfb", "dbus-daemon", "dbus-send", "xdotool", "openbox", program)
    with harness.Session(dbus=True, xvfb_args=["-noreset"]) as s:
        # A window manager gives the browser's window the keyboard, as on a desktop.
        s.spawn(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        speech = s.start_orca(rate=RATE)
        server = s.spawn([sys.executable, os.path.join(TREE, "scripts/web/serve.py"),
                          folder], stdout=subprocess.PIPE)
        url = server.stdout.readline().decode().strip()
        if not url:
            fail("the page's server did not start")
        profile = os.path.join(s.work, "profile")
        os.makedirs(profile)
        start(s, url, profile)
        try:
            walk(s, speech, browser)
            once(speech)
        finally:
            print("--- spoken ---\n" + speech.text() + "--- end ---", flush=True)
            if harness.failures:
                print(s.orca_log_end())


if __name__ == "__main__":
    harness.run(main)
