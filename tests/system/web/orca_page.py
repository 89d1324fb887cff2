#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The page heard through a real screen reader: Orca reads it in a real browser (Chromium or
# Firefox, on a desktop of the test's own with a window manager), driven from the keyboard only,
# with a voice that takes as long to speak as a real one. The walk is the desktop's: load,
# where-am-I, Tab to start, start, stop and the numbers, a speed by the arrow keys, initialize,
# exit answered No, exit answered Yes, the ended page. What is said is checked in order, and
# what must be said once is said once.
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


def walk(s, speech):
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
    # Tab past the window's last control goes through the browser's own toolbar and back into
    # the page, where it comes to the window's first enabled control, stop, as Tab comes round
    # from the last control to the first on the desktop (the disabled buttons passed over).
    round_trip(s, speech)
    key(s, "space")
    say("the start button, focused again", START, "push button", seconds=20)
    stopped = say("the numbers as they stopped", "n= ", "、e= 2.71", seconds=20)
    numbers = re.search(r"n= (\d+)、e= (\d\.\d+)", stopped)
    check(numbers is not None and int(numbers.group(1)) > 0,
          "the count and the value are spoken: %r" % stopped)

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
            walk(s, speech)
            once(speech)
        finally:
            print("--- spoken ---\n" + speech.text() + "--- end ---", flush=True)
            if harness.failures:
                print(s.orca_log_end())


if __name__ == "__main__":
    harness.run(main)
