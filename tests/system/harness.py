# SPDX-License-Identifier: MIT
"""What every whole-program test script in Python shares: the program and its window's table,
checks, the one waiting helper, and a private desktop of the test's own (an X server, the
session's folders and D-Bus, a sound server with a null sink, a fresh Wine prefix, a screen
reader whose speech is written to a file), of which everything started is stopped by its pid
however the script ends.

Checks have one meaning in every script (and in harness.sh):
  check(condition, what)  prints "ok   what" or "FAIL what", records a failure, goes on;
                          returns the condition, so that a step the rest stands on can end the
                          script with `if not check(...): return`;
  fail(what)              prints "FAIL what", records it and ends the script now.
A script's status is 1 after any failure. A tool that is not installed ends it at once: it fails
where CI=true, and elsewhere is skipped with status 77 (ctest's SKIP_RETURN_CODE).

The program and the table come from the environment that ctest gives every test:
EAPPROX_PROGRAM (the Linux program the tests start) and EAPPROX_WINDOW_TABLE (the JSON file the
build writes from the program's own table of the window)."""

import ctypes
import fcntl
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unicodedata
import zlib

SKIP = 77
WINE = "/usr/lib/wine/wine64"


def wine_command():
    """Wine's loader as the tests start it: with the address space laid out the same every time
    (setarch -R), since Debian's Wine has no preloader to keep its fixed places free and, laid
    out at random, now and then cannot map them ("failed to map the shared user data")."""
    return ["setarch", os.uname().machine, "-R", WINE] if shutil.which("setarch") else [WINE]

# The Windows tests' desktop: room for the window and its boxes, and small screenshots.
WINE_SCREEN = "1024x768x24"

# -- checks ---------------------------------------------------------------------------------

failures = []


class Stop(SystemExit):
    """Ends a script at once with its status; a failure is recorded before. Raised outside
    run() too (a module that finds no table at import), it ends the script all the same."""


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return bool(condition)


def fail(what):
    check(False, what)
    raise Stop(1)


def status():
    """1 after a failure, said with their count; else 0."""
    if failures:
        print("%d check(s) failed" % len(failures), flush=True)
        return 1
    return 0


def in_ci():
    return os.environ.get("CI") == "true"


def missing(what):
    """Something the test needs is not installed: it fails in CI and is skipped elsewhere."""
    if in_ci():
        fail(f"{what} is not installed")
    print(f"SKIP: {what} is not installed", flush=True)
    raise Stop(SKIP)


def require(*tools):
    """Each tool a program on PATH, or a file of the build (an absolute path), whose absence
    is the build's failure rather than a missing tool."""
    for tool in tools:
        if os.path.isabs(tool):
            if not os.path.exists(tool):
                fail(f"{tool} is missing")
        elif not shutil.which(tool):
            missing(tool)


def run(main):
    """A script's entry: main with the script's arguments, then its status. A terminating
    signal still runs the clean-up of every `with Session()`."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        main(*sys.argv[1:])
    except Stop as stop:
        if stop.code != 1:
            raise
    sys.exit(status())


def wait_for(condition, seconds=10.0, every=0.05, what=None, idle=time.sleep):
    """condition() until it gives something true, which is returned. Generous limits: a 2-core
    machine under ctest -j is slow, and a fixed sleep never stands in for a check. At the limit
    it gives the last value, or fails with `what` when that is named. idle(every) runs between
    tries (a script that must pump events passes its own)."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            if what is not None:
                fail(f"timed out after {seconds:.0f} s waiting for {what}")
            return value
        idle(every)


class machine_lock:
    """Held while a test uses something of which one user may run only one on the whole machine
    (Orca refuses to start beside another Orca of the same user, where it cannot be given a PID
    namespace of its own): tests of other build trees wait here for each other rather than
    fail."""

    def __init__(self, name, seconds=90):
        self.path = os.path.join(tempfile.gettempdir(), f"eapprox-{name}-{os.getuid()}.lock")
        self.seconds = seconds
        self.file = None

    def __enter__(self):
        self.file = open(self.path, "a")
        deadline = time.monotonic() + self.seconds
        while True:
            try:
                fcntl.flock(self.file, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return self
            except BlockingIOError:
                if time.monotonic() > deadline:
                    fail(f"{self.path} stayed locked for {self.seconds} s")
                time.sleep(0.2)

    def __exit__(self, *exc):
        self.file.close()
        return False


def die_with_parent():
    # Nothing started by a script may outlive it, however the script ends.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


# -- Wine ---------------------------------------------------------------------------------------

def wine_environment(prefix):
    return {
        "WINEPREFIX": prefix,
        # Wine's own errors (a DLL that does not load, a crash, a device it cannot open) reach
        # the program's stderr, which a failing test prints; its fixmes and warnings do not.
        # EAPPROX_WINEDEBUG asks for more, e.g. "+x11drv" (Wine's own WINEDEBUG syntax).
        "WINEDEBUG": "-all,err+all" + ("," + os.environ["EAPPROX_WINEDEBUG"]
                                       if os.environ.get("EAPPROX_WINEDEBUG") else ""),
        # No Mono or Gecko to offer: the program needs neither.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    }


def make_wine_prefix(prefix, env):
    """A fresh prefix booted by wineboot, its server gone when this returns."""
    env = dict(env, **wine_environment(prefix))
    env.pop("DISPLAY", None)  # nothing of a first boot needs to be seen
    started = time.monotonic()
    result = subprocess.run([*wine_command(), "wineboot", "-i"], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=600)
    if result.returncode != 0:
        fail(f"wineboot -i failed ({result.returncode}) after "
             f"{time.monotonic() - started:.0f} s: "
             + result.stdout.decode("utf-8", "replace")[-2000:])
    subprocess.run(["wineserver", "-w"], env=env, timeout=300, check=False)
    return time.monotonic() - started


# What a prefix holds that Wine only reads: the PE files that wineboot put under windows/
# (≈ 650 of its ≈ 700 MB). Those are shared by hard links; everything Wine or a test writes in
# place (the registry, ini files, the users' folders, Program Files) is copied.
_SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".ocx", ".acm", ".cpl", ".nls", ".tlb",
                    ".msstyles", ".ax", ".ds", ".vxd", ".mui")


def copy_wine_prefix(template, prefix):
    windows = os.path.join(template, "drive_c", "windows") + os.sep
    for folder, dirs, files in os.walk(template):
        target = os.path.join(prefix, os.path.relpath(folder, template))
        os.makedirs(target, exist_ok=True)
        for name in dirs + files:
            source = os.path.join(folder, name)
            if os.path.islink(source):
                os.symlink(os.readlink(source), os.path.join(target, name))
                if name in dirs:
                    dirs.remove(name)
        for name in files:
            source = os.path.join(folder, name)
            if os.path.islink(source) or (folder == template and name == "wineserver"):
                continue  # a link made above; the booting server's own mark
            if (folder + os.sep).startswith(windows) and name.lower().endswith(_SHARED_SUFFIXES):
                try:
                    os.link(source, os.path.join(target, name))
                    continue
                except OSError:  # another file system: copied like the rest
                    pass
            shutil.copy2(source, os.path.join(target, name))


def windows_path(path, prefix=None):
    """A path of this machine as a Windows program under Wine names it, as Wine itself does: on
    C: inside the prefix's drive_c, else on Z: (which is /). A program compares such names (an
    uninstaller its own folder with the one it was told)."""
    path = os.path.abspath(path)
    if prefix:
        drive_c = os.path.join(os.path.abspath(prefix), "drive_c")
        if path == drive_c or path.startswith(drive_c + os.sep):
            inside = os.path.relpath(path, drive_c)
            return "C:\\" + ("" if inside == "." else inside.replace("/", "\\"))
    return "Z:" + path.replace("/", "\\")


class WindowsProcess:
    """A Windows program started by Session.run_windows: its poll() and wait() give the exit
    code its Windows parent saw; everything else is the process of Wine that runs it."""

    def __init__(self, process, status_file, remaining=None):
        self.process = process
        self.status_file = status_file
        # The program's own processes: its parent sees it end before Wine has let go of its
        # files (the program's image stays in use for an uninstaller until they are gone).
        self.remaining = remaining

    def __getattr__(self, name):
        return getattr(self.process, name)

    def poll(self):
        return self._status(self.process.poll())

    def wait(self, timeout=None):
        return self._status(self.process.wait(timeout=timeout))

    def _status(self, unix_status):
        if unix_status is None:
            return None
        if self.remaining is not None:
            wait_for(lambda: not self.remaining(), 30)
        try:
            with open(self.status_file, encoding="ascii", errors="replace") as f:
                return int(f.read().strip())
        except (FileNotFoundError, ValueError):
            return unix_status  # the batch file itself was ended before it wrote the code


# -- the program and its window ---------------------------------------------------------------

def program():
    """The program the tests start (ctest names it); one variable for every script."""
    path = os.environ.get("EAPPROX_PROGRAM")
    if not path:
        fail("EAPPROX_PROGRAM does not name the program (ctest sets it)")
    return path


class WindowTable:
    """The window as the program builds it from its table: rectangles (x, y, width, height) in
    pixels of the client area at 96 dpi, lines as (x1, y1, x2, y2)."""

    def __init__(self, data):
        self.data = data
        self.controls = {c["name"]: c for c in data["controls"]}
        window = data["window"]
        self.title = window["title"]
        self.description = window["description"]
        self.place = tuple(window["rect"][:2])
        self.client_size = tuple(window["rect"][2:])
        self.box_title = data["box_title"]
        self.exit_question = data["exit_question"]
        self.count_at_end = data["count_at_end"]

    def rect(self, name):
        return tuple(self.controls[name]["rect"])

    def line(self, name):
        return tuple(self.controls[name]["line"])

    def caption(self, name):
        return self.controls[name]["caption"]

    def centre(self, name):
        x, y, w, h = self.rect(name)
        return x + w // 2, y + h // 2

    def of_kind(self, kind):
        """The names of the controls of one kind, in the table's order."""
        return [c["name"] for c in self.data["controls"] if c["kind"] == kind]

    def selected_option(self):
        return next(n for n in self.of_kind("OptionButton") if self.controls[n]["value"])

    def labelled(self):
        """(label's caption, panel's name) of each labelled panel, in reading order."""
        return [(self.caption(p["label"]), p["control"]) for p in self.data["labels"]]


_table = None


def table():
    global _table
    if _table is None:
        path = os.environ.get("EAPPROX_WINDOW_TABLE")
        if not path or not os.path.isfile(path):
            fail(f"no window table at {path!r} (the build writes it; ctest names it)")
        with open(path, encoding="utf-8") as f:
            _table = WindowTable(json.load(f))
    return _table


# -- a private desktop -------------------------------------------------------------------------

class Session:
    """A desktop of the test's own, started on entry and stopped on exit:
      x       an Xvfb of `screen` (DISPLAY), with `xvfb_args`
      dbus    a D-Bus session with the accessibility bus up, as a desktop offers it
      sound   a PulseAudio server with a null sink named "null" (PULSE_SERVER); else none
      wine    a fresh Wine prefix (WINEPREFIX)
    and always a private home, settings, state and runtime folder. The session's environment is
    `env`; started processes are stopped in reverse order by pid, the prefix's wineserver by
    `wineserver -k` for that prefix."""

    def __init__(self, x=True, dbus=False, sound=False, wine=False, screen="1280x1024x24",
                 xvfb_args=()):
        self.want = {"x": x, "dbus": dbus, "sound": sound, "wine": wine}
        self.screen = screen
        self.xvfb_args = list(xvfb_args)
        self.work = tempfile.mkdtemp(prefix="eapprox-test-")
        self.processes = []
        self.releases = []  # what is given back after the processes have stopped (locks)
        self.last_image = None  # the test's last screenshot, kept when it fails
        self.prefix = None
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                     "XDG_SESSION_TYPE", "WINEARCH", "DBUS_SESSION_BUS_ADDRESS",
                     "AT_SPI_BUS_ADDRESS", "PULSE_SINK", "PULSE_COOKIE"):
            self.env.pop(name, None)
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(home, 0o700)
        os.mkdir(runtime, 0o700)
        self.env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_RUNTIME_DIR": runtime,
            # No sound server unless one is asked for: the program must do without.
            "PULSE_SERVER": "unix:/nonexistent",
        })

    def __enter__(self):
        try:
            if self.want["x"]:
                self._start_x()
            if self.want["dbus"]:
                self._start_dbus()
            if self.want["sound"]:
                self._start_pulse()
            if self.want["wine"]:
                self._make_prefix()
            # The browser's tests start their headless Chromium here, one more server of the
            # session's, spawned and stopped like the others.
        except BaseException:
            self.close(failed=True)
            raise
        return self

    def __exit__(self, kind, value, trace):
        ended_well = kind is None or (issubclass(kind, SystemExit) and value.code in (0, SKIP))
        self.close(failed=bool(failures) or not ended_well)
        return False

    def spawn(self, args, kill=False, **kwargs):
        """A process of the session's, stopped with it: asked to end, or killed at once where
        `kill` says that asking is useless (unshare ignores SIGTERM; killed, it kills the
        namespace it made)."""
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("preexec_fn", die_with_parent)
        process = subprocess.Popen(args, **kwargs)
        process.kill_at_once = kill
        self.processes.append(process)
        return process

    def log(self, name):
        return open(os.path.join(self.work, name), "w")

    def close(self, failed=False):
        if failed:
            try:
                self.report()
            except Exception as error:  # the failure itself is told already
                print(f"(the session's report failed: {error!r})", flush=True)
        if self.prefix and os.path.isdir(self.prefix):
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
        for process in reversed(self.processes):
            stop(process)
        for release in reversed(self.releases):
            release()
        shutil.rmtree(self.work, ignore_errors=True)

    def report(self):
        """Why a test failed, as far as its desktop can tell: the screen as it is now and the
        test's last screenshot (kept as PNG files), the windows on the screen, and the end of
        what every program of the session wrote (the program's stderr with Wine's errors, the
        servers' logs, Orca's). Kept in a folder of EAPPROX_FAILED_DIR (ctest names one in the
        build tree) or of the temporary folder, whose path is printed."""
        script = os.path.splitext(os.path.basename(sys.argv[0]))[0] or "session"
        parent = os.environ.get("EAPPROX_FAILED_DIR") or tempfile.gettempdir()
        os.makedirs(parent, exist_ok=True)
        kept = tempfile.mkdtemp(prefix=script + "-", dir=parent)
        print(f"--- the session at the failure (kept in {kept}) ---", flush=True)
        if self.last_image is not None:
            self.last_image.save_png(os.path.join(kept, "last-screenshot.png"))
            print(f"the test's last screenshot: {kept}/last-screenshot.png")
        x_up = "DISPLAY" in self.env and self.processes and self.processes[0].poll() is None
        if x_up:
            try:
                screen = self.screenshot()
                screen.save_png(os.path.join(kept, "screen-at-failure.png"))
                print(f"the screen at the failure: {kept}/screen-at-failure.png")
            except Exception as error:
                print(f"no screenshot at the failure: {error!r}")
            listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                    env=self.env, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=30) \
                if shutil.which("xdotool") else None
            ids = listed.stdout.decode().split() if listed else []
            print("windows on the screen: " + (", ".join(
                "%s %r at %s" % (w, self.name(int(w)), self.geometry(int(w))) for w in ids[:20])
                or "none"))
        for folder, _, files in os.walk(self.work):
            prefix = os.path.join(self.work, "prefix")
            if folder == prefix or folder.startswith(prefix + os.sep):
                continue  # Wine's own files, not what anything said
            for name in sorted(files):
                if not name.endswith((".log", ".stderr", ".stdout", ".txt")):
                    continue
                path = os.path.join(folder, name)
                shown = os.path.relpath(path, self.work)
                text = self.read_log(shown)
                if not text.strip():
                    continue
                shutil.copy(path, os.path.join(kept, shown.replace(os.sep, "-")))
                tail = text.splitlines()[-40:]
                print(f"--- {shown} (last {len(tail)} lines) ---")
                print("\n".join(tail))
        print("--- end of the session's report ---", flush=True)

    # -- servers --------------------------------------------------------------------------------
    def _start_x(self):
        # Xvfb picks a free display itself and writes its number once it accepts clients.
        # -noreset: a server that resets as its last client leaves refuses a client that comes
        # meanwhile ("cannot open the display"): the program starting while a test's xdotool
        # polls for its window, or Wine's desktop process beside it.
        read, write = os.pipe()
        noreset = [] if "-noreset" in self.xvfb_args else ["-noreset"]
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", self.screen, "-nolisten",
                    "tcp", *noreset, *self.xvfb_args], pass_fds=(write,),
                   stdout=subprocess.DEVNULL, stderr=self.log("xvfb.log"))
        os.close(write)
        with os.fdopen(read) as pipe:
            ready, _, _ = select.select([pipe], [], [], 30)
            number = pipe.readline().strip() if ready else ""
        if not number:
            fail("Xvfb did not start: " + self.read_log("xvfb.log")[-500:])
        self.env["DISPLAY"] = ":" + number

    def _start_dbus(self):
        read, write = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--print-address=%d" % write], pass_fds=(write,), stdout=subprocess.DEVNULL,
                   stderr=self.log("dbus.log"))
        os.close(write)
        with os.fdopen(read) as pipe:
            ready, _, _ = select.select([pipe], [], [], 30)
            address = pipe.readline().strip() if ready else ""
        if not address:
            fail("the D-Bus session did not start: " + self.read_log("dbus.log")[-500:])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # As a desktop session does, the accessibility bus is started before any program: Qt
        # joins it only once it is there.
        asked = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                                "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                               env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               timeout=30)
        if asked.returncode != 0:
            fail("no accessibility bus: " + asked.stderr.decode("utf-8", "replace"))

    def _start_pulse(self):
        script = os.path.join(self.work, "pulse.pa")
        with open(script, "w") as f:
            f.write("load-module module-null-sink sink_name=null rate=44100\n"
                    "load-module module-native-protocol-unix\n"
                    "set-default-sink null\n")
        env = dict(self.env)
        env.pop("PULSE_SERVER")
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--disallow-exit", "--use-pid-file=no", "-F", script], env=env,
                   stdout=subprocess.DEVNULL, stderr=self.log("pulse.log"))
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "pulse", "native")
        self.env["PULSE_SERVER"] = "unix:" + socket
        wait_for(lambda: subprocess.run(
            ["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0, 30, what="the sound server")

    def _make_prefix(self):
        self.prefix = os.path.join(self.work, "prefix")
        self.env.update(wine_environment(self.prefix))
        self.env.pop("QT_QPA_FONTDIR", None)
        template = os.environ.get("EAPPROX_WINE_PREFIX_TEMPLATE")
        if template:
            # The run's one prefix, booted once (ctest's fixture wine_prefix): a copy is
            # a fresh prefix in a fraction of a second, where a wineboot of each of a dozen
            # tests at once takes minutes on a loaded machine.
            if not os.path.isfile(os.path.join(template, "system.reg")):
                fail(f"no Wine prefix at {template} (the fixture wine_prefix makes it)")
            copy_wine_prefix(template, self.prefix)
        else:
            make_wine_prefix(self.prefix, self.env)

    # -- a screen reader ------------------------------------------------------------------------
    def start_orca(self, prefs=None, idle=time.sleep, rate=None):
        """Orca, reading this desktop in English, with speech-dispatcher writing each utterance
        to a file instead of a sound card; returns that Speech once Orca has said something.
        Needs the D-Bus session (dbus=True). Orca runs in a PID namespace of its own, so that
        another Orca of the same user on this machine (a blind developer's own, another tree's
        test) neither stops it from starting nor is seen by it. `prefs` is Orca's settings
        folder (a fresh one by default); idle(every) runs while waiting, as for wait_for.
        With `rate` (characters a second) each utterance takes as long as a voice of that rate
        takes to say it: Orca queues what it says and never cuts it short, so what comes late
        or twice is heard late or twice, as a listener hears it."""
        require("orca", "speech-dispatcher")
        work = os.path.join(self.work, "orca")
        config = os.path.join(work, "config")
        spoken = os.path.join(work, "spoken.txt")
        os.makedirs(os.path.join(config, "speech-dispatcher", "modules"))
        # No sound card: the synthesizer's audio goes to libao's null device, never heard.
        with open(os.path.join(work, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write('AddModule "textfile" "sd_generic" "textfile.conf"\n'
                    'DefaultModule textfile\n'
                    'AudioOutputMethod "libao"\n'
                    'LanguageDefaultModule "en" "textfile"\n')
        with open(os.path.join(config, "speech-dispatcher", "modules", "textfile.conf"),
                  "w") as f:
            if rate is None:
                synth = "printf '%%s\\\\n' '$DATA' >> %s" % spoken
            else:
                voice = os.path.join(work, "voice.sh")
                with open(voice, "w") as v:
                    v.write("#!/bin/sh\n"
                            "printf '%%s\\n' \"$1\" >> %s\n"
                            "n=$(printf %%s \"$1\" | wc -m)\n"
                            "sleep \"$(awk -v n=\"$n\" 'BEGIN { printf \"%%.2f\", 0.2 + n / %g }')\"\n"
                            % (spoken, rate))
                os.chmod(voice, 0o755)
                synth = "%s '$DATA'" % voice
            f.write('GenericExecuteSynth "%s"\n'
                    'GenericLanguage "en" "en" "utf-8"\n'
                    'AddVoice "en" "MALE1" "default"\n' % synth)
        # Orca's own words ("push button", "selected") in English, whatever the machine's locale.
        env = dict(self.env, XDG_CONFIG_HOME=config, HOME=work, LANG="C.UTF-8",
                   LC_ALL="C.UTF-8")
        env.pop("LANGUAGE", None)

        # The session says that a screen reader is on, as a desktop does when one is enabled.
        subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                       env=self.env, check=True, timeout=30)
        # Orca gives up on a speech server that it has to start itself and that is slow to come.
        self.spawn(["speech-dispatcher", "-s", "-t", "0"], env=env, stdout=subprocess.DEVNULL,
                   stderr=self.log("speech-dispatcher.log"))
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        wait_for(lambda: os.path.exists(socket), 30, idle=idle,
                 what="speech-dispatcher's socket: " + self.read_log("speech-dispatcher.log"))

        if prefs is None:
            prefs = os.path.join(work, "prefs")
            os.makedirs(prefs)
        self.orca_log = os.path.join(work, "orca.log")
        namespace, why_not = own_pid_namespace()
        if namespace is None:
            self._share_orca_with_the_machine(why_not)
        self.spawn([*(namespace or []), "orca", "-u", prefs, "--debug-file=" + self.orca_log],
                   kill=namespace is not None, env=dict(env, NO_AT_BRIDGE="1"),
                   stdout=self.log("orca.stdout"), stderr=subprocess.STDOUT)
        speech = Speech(spoken, idle)
        if not wait_for(speech.lines, 60, idle=idle):
            fail("Orca said nothing within 60 s; it printed: %r\n%s" % (
                self.read_log("orca.stdout")[-500:], self.orca_log_end()))
        return speech

    def orca_log_end(self, lines=25):
        """The end of Orca's debug log: what it was doing when a test stopped hearing it."""
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as f:
                return "--- orca.log (end) ---\n" + "".join(f.readlines()[-lines:]) + "\n"
        except (AttributeError, FileNotFoundError):
            return "Orca wrote no log\n"

    def _share_orca_with_the_machine(self, why_not):
        """Where no namespace can be had, Orca refuses to start beside another of this user:
        another tree's test is waited for on a lock, anything else skips the test (and fails
        it under CI, which must hear Orca)."""
        lock = machine_lock("orca")
        lock.__enter__()
        self.releases.append(lambda: lock.__exit__(None, None, None))
        others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                stdout=subprocess.PIPE, text=True).stdout.split()
        if others:
            what = (f"another Orca of this user runs (pid {' '.join(others)}) and this machine "
                    f"gives the test's Orca no PID namespace of its own ({why_not})")
            if in_ci():
                fail(what)
            print(f"SKIP: {what}", flush=True)
            raise Stop(SKIP)

    def read_log(self, name):
        try:
            with open(os.path.join(self.work, name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    # -- programs -----------------------------------------------------------------------------
    def start_program(self, args=(), env=None, **kwargs):
        """The program (EAPPROX_PROGRAM) on this desktop, its stderr kept for stderr_of()."""
        path = program()
        kwargs.setdefault("stderr", self.log(os.path.basename(path) + ".stderr"))
        return self.spawn([path, *args], env=env if env is not None else self.env, **kwargs)

    def run_windows(self, exe, args=(), **kwargs):
        """A Windows program under Wine, started in its own folder. Its status (poll, wait) is
        the one Windows gives the program's parent: a batch file runs it and writes its exit
        code to a file. The status of Wine's own process is not that: Wine's server kills a
        process that takes more than a second to finish its exit once it has told its code,
        and a loaded machine's program does (status -9 after a clean exit)."""
        kwargs.setdefault("stderr", self.log(os.path.basename(exe) + ".stderr"))
        command, status = self._through_batch(exe, args)
        return WindowsProcess(self.spawn(command, cwd=os.path.dirname(exe) or None, **kwargs),
                              status, lambda: self.wine_processes(os.path.basename(exe)))

    def wine(self, *args, timeout=60):
        """A Windows program (a path, or a name Wine finds, e.g. "reg") run to its end: what it
        printed, and its exit code as its Windows parent saw it (see run_windows)."""
        command, status = self._through_batch(args[0], args[1:])
        result = subprocess.run(command, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout)
        result.returncode = WindowsProcess(None, status)._status(result.returncode)
        return result

    def wine_processes(self, name):
        """The pids of this session's Wine processes whose command line names `name`."""
        found = []
        for pid in (p for p in os.listdir("/proc") if p.isdigit()):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    environ = f.read().split(b"\0")
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    cmdline = f.read()
            except OSError:
                continue
            if ("WINEPREFIX=" + self.prefix).encode() in environ and name.encode() in cmdline:
                found.append(int(pid))
        return found

    def _through_batch(self, program, args):
        """The command that runs program with args from a batch file of its own, and the file
        that will hold its exit code. The arguments reach it as cmd joins them (none of the
        tests' has a blank or a %)."""
        self.windows_runs = getattr(self, "windows_runs", 0) + 1
        status = os.path.join(self.work, "windows-status-%d.txt" % self.windows_runs)
        batch = os.path.join(self.work, "windows-run-%d.cmd" % self.windows_runs)
        name = windows_path(program, self.prefix) if os.path.isabs(program) else program
        with open(batch, "w", newline="\r\n") as f:
            # A batch file waits for a program it runs, whatever its kind, and hands it its
            # own standard handles (the program's stderr stays the test's file). Then it
            # leaves the program's folder, which it would hold in use for an uninstaller, and
            # writes the code, the redirection first ("echo 1>file" would redirect handle 1).
            f.write('@echo off\n'
                    '"%s" %%*\n'
                    'set status=%%errorlevel%%\n'
                    'cd /d C:\\\n'
                    '>"%s" echo %%status%%\n' % (name, windows_path(status)))
        return [*wine_command(), "cmd", "/c", windows_path(batch), *args], status

    def stderr_of(self, path):
        return self.read_log(os.path.basename(path) + ".stderr")


    # -- X ----------------------------------------------------------------------------------
    def x(self, *args, timeout=30):
        """What an X tool prints on this desktop."""
        result = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout)
        return result.stdout.decode("utf-8", "replace")

    def windows_named(self, title):
        """Visible windows whose name is exactly title."""
        pattern = "^" + title.replace("(", r"\(").replace(")", r"\)") + "$"
        return [int(w) for w in self.x("xdotool", "search", "--onlyvisible", "--name",
                                       pattern).split()]

    def windows_of(self, pid):
        return [int(w) for w in self.x("xdotool", "search", "--onlyvisible", "--pid",
                                       str(pid)).split()]

    def wait_window(self, title, timeout=180, process=None):
        """The first visible window named title; with `process`, a program that ends before
        it shows one fails at once, with its status, rather than at the limit."""
        def shown():
            if process is not None and process.poll() is not None:
                fail(f"the program ended with status {process.poll()} before a window named "
                     f"{title!r} appeared")
            return (self.windows_named(title) or [None])[0]
        return wait_for(shown, timeout, what=f"a window named {title!r}")

    def name(self, window):
        out = self.x("xprop", "-id", str(window), "_NET_WM_NAME")
        if "=" not in out:
            return None
        value = out.split("=", 1)[1].strip()
        return value[1:-1] if value.startswith('"') else value

    def geometry(self, window):
        """(x, y, width, height) of a window's client area on the screen."""
        fields = {}
        for line in self.x("xwininfo", "-id", str(window)).splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def click(self, x, y):
        self.x("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def key(self, window, key):
        """A real key press (XTEST) into window, which gets the focus first: Wine takes no
        synthetic events."""
        self.x("xdotool", "windowfocus", str(window))
        wait_for(lambda: self.x("xdotool", "getwindowfocus").strip() == str(window), 10,
                 what=f"the focus on window {window}")
        self.x("xdotool", "key", key)

    def window_image(self, window):
        """What one window shows, read from the window itself: a root capture shows Wine's
        message boxes black."""
        data = subprocess.run(["xwd", "-id", str(window), "-silent"], env=self.env,
                              stdout=subprocess.PIPE, check=True, timeout=30).stdout
        self.last_image = Image.from_xwd(data)
        return self.last_image

    def settled_image(self, window, timeout=60):
        """What a window shows once it has been painted and holds still: mapped is not yet
        painted."""
        last = [None]

        def settled():
            image = self.window_image(window)
            same = last[0] is not None and last[0].pixels == image.pixels
            last[0] = image
            return image if same and image.count(dark) > 0 else None

        return wait_for(settled, timeout, every=0.2, what=f"window {window} painted and still")

    def screenshot(self, rect=None):
        """The screen, or the part of it in rect = (x, y, width, height)."""
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env,
                              stdout=subprocess.PIPE, check=True, timeout=30).stdout
        self.last_image = Image.from_xwd(data, rect)
        return self.last_image


_namespace = None


def own_pid_namespace():
    """(command prefix, None) that runs a program as the first process of a PID namespace of
    its own, with a /proc that shows that namespace only, killed with everything in it when the
    prefix's process is killed; or (None, why) where this machine allows none. Root makes one
    directly; anyone else inside a user namespace that maps them to themselves."""
    global _namespace
    if _namespace is None:
        command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if os.getuid() != 0:
            command[1:1] = ["--user", "--map-current-user"]
        if not shutil.which("unshare"):
            _namespace = (None, "no unshare")
        else:
            tried = subprocess.run([*command, "true"], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=30)
            _namespace = ((command + ["--"], None) if tried.returncode == 0 else
                          (None, "unshare: " + tried.stderr.decode("utf-8", "replace").strip()))
    return _namespace


class Speech:
    """What the screen reader has spoken so far, one utterance a line."""

    def __init__(self, path, idle=time.sleep):
        self.path = path
        self.idle = idle  # what runs while waiting (wait_for's idle)
        self.seen = 0  # lines already matched by an earlier expectation

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def text(self):
        return "".join(line + "\n" for line in self.lines())

    def expect(self, what, *parts, seconds=5.0):
        """Waits for the parts, spoken in one utterance or the one after, after the last match;
        a check. Gives what was heard, or "".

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
        match = wait_for(found, seconds, idle=self.idle)
        if not check(match is not None, "spoken: %s %r" % (what, parts)):
            lines = self.lines()
            print("    heard since the last match: %r" % lines[self.seen:][-6:], flush=True)
            return ""
        self.seen = match[0]
        return match[1]


def stop(process):
    """Ends a process a script started: asked first, killed if it does not go."""
    if process.poll() is None:
        if getattr(process, "kill_at_once", False):
            process.kill()
        else:
            process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# -- screenshots -------------------------------------------------------------------------------

class Image:
    """An X screenshot as rows of (r, g, b)."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def from_xwd(data, rect=None):
        header = struct.unpack(">25I", data[:100])
        header_size, _, _, depth, width, height = header[:6]
        byte_order, bits_per_pixel, line_bytes = header[7], header[11], header[12]
        ncolors = header[19]
        if bits_per_pixel not in (24, 32) or depth != 24:
            fail(f"unexpected screenshot: depth {depth}, {bits_per_pixel} bpp")
        step = bits_per_pixel // 8
        x0, y0, w, h = rect or (0, 0, width, height)
        w, h = min(w, width - x0), min(h, height - y0)
        start = header_size + 12 * ncolors
        # LSBFirst is B G R (x) in memory, MSBFirst (x) R G B.
        r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
        pixels = []
        for y in range(y0, y0 + h):
            line = start + y * line_bytes
            row = data[line + step * x0: line + step * (x0 + w)]
            pixels.append(list(zip(row[r::step], row[g::step], row[b::step])))
        return Image(w, h, pixels)

    def crop(self, x, y, w, h):
        return Image(w, h, [row[x:x + w] for row in self.pixels[y:y + h]])

    def at(self, x, y):
        return self.pixels[y][x]

    def count(self, predicate):
        return sum(1 for row in self.pixels for p in row if predicate(p))

    def save_png(self, path):
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
        raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in self.pixels)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n"
                    + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0,
                                                 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(bytes(c for row in self.pixels for p in row for c in p))


def white(p):
    return p == (255, 255, 255)


def dark(p):
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) // 1000 < 110


# -- for the shell scripts -----------------------------------------------------------------------

def _query(words):
    """harness.sh's `table` reads the window's table through here (the shell has no JSON)."""
    t = table()
    what, *rest = words
    if what == "title":
        return t.title
    if what == "box_title":
        return t.box_title
    if what == "place":
        return "%d %d" % t.place
    if what == "client_size":
        return "%d %d" % t.client_size
    if what == "rect":
        return "%d %d %d %d" % t.rect(rest[0])
    if what == "centre":
        return "%d %d" % t.centre(rest[0])
    if what == "caption":
        return t.caption(rest[0])
    raise SystemExit(f"harness.py table: unknown query {words!r}")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "table":
        try:
            print(_query(sys.argv[2:]))
        except Stop:
            sys.exit(1)
    else:
        sys.exit("usage: harness.py table <title|box_title|place|client_size|rect N|centre N|"
                 "caption N>")
