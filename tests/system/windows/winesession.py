# SPDX-License-Identifier: MIT
"""A private Windows desktop for one test: its own X server, Wine prefix and, when asked, a
sound server with a null sink. Everything started here is stopped by its pid (and the prefix's
own wineserver by `wineserver -k` for that prefix) however the test ends."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
WINE = "/usr/lib/wine/wine64"
TITLE = " 自然対数の底ｅの近似"
BOX_TITLE = "自然対数の底ｅの近似"


class Failure(Exception):
    pass


def run(main):
    """A test script's entry: main with the script's arguments; a failure is one line and
    status 1."""
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)


def check(condition, text):
    if not condition:
        raise Failure(text)
    print("ok:", text, flush=True)


def require(*tools):
    for tool in tools:
        if os.path.isabs(tool):
            # A file of the build: its absence is the build's failure, not a missing tool.
            if not os.path.exists(tool):
                raise Failure(f"{tool} is missing")
        elif not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            sys.exit(SKIP)


def poll(what, condition, timeout=60.0, every=0.05):
    """condition() until it gives something true; generous, since a 2-core machine under
    ctest -j may be slow, and never a fixed sleep in place of a check."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(every)


class Session:
    def __init__(self, sound=False, screen="1024x768x24"):
        self.sound = sound
        self.screen = screen
        self.work = tempfile.mkdtemp(prefix="eapprox-wine-")
        self.processes = []
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "WINEARCH",
                     "XDG_SESSION_TYPE", "QT_QPA_FONTDIR"):
            self.env.pop(name, None)
        self.prefix = os.path.join(self.work, "prefix")
        self.env.update({
            "HOME": os.path.join(self.work, "home"),
            "WINEPREFIX": self.prefix,
            "WINEDEBUG": "-all",
            # No Mono or Gecko to offer: the program needs neither.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "PULSE_SERVER": "unix:/nonexistent",
        })
        os.makedirs(self.env["HOME"])
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime

    # -- lifetime ---------------------------------------------------------------------------
    def __enter__(self):
        try:
            self._start_x()
            if self.sound:
                self._start_pulse()
            self._make_prefix()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def spawn(self, args, **kwargs):
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(args, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        if os.path.isdir(self.prefix):
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        # The prefix's wineserver is gone once -k returns; nothing else of it runs.
        shutil.rmtree(self.work, ignore_errors=True)

    # -- servers ----------------------------------------------------------------------------
    def _start_x(self):
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", self.screen,
                    "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(self.work, "xvfb.log"), "w"))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _start_pulse(self):
        script = os.path.join(self.work, "pulse.pa")
        with open(script, "w") as f:
            f.write("load-module module-null-sink sink_name=null rate=44100\n"
                    "load-module module-native-protocol-unix\n"
                    "set-default-sink null\n")
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--disallow-exit", "--use-pid-file=no", "-F", script],
                   stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(self.work, "pulse.log"), "w"))
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "pulse", "native")
        self.env["PULSE_SERVER"] = "unix:" + socket
        poll("the sound server", lambda: subprocess.run(
            ["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0, timeout=30)

    def _make_prefix(self):
        result = subprocess.run([WINE, "wineboot", "-i"], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=180)
        if result.returncode != 0:
            raise Failure(f"wineboot -i failed ({result.returncode}): {result.stderr[-500:]}")
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120, check=False)

    # -- the program ------------------------------------------------------------------------
    def run_windows(self, exe, args=(), **kwargs):
        stderr = kwargs.pop("stderr", None)
        if stderr is None:
            stderr = open(os.path.join(self.work, os.path.basename(exe) + ".stderr"), "w")
        return self.spawn([WINE, exe, *args], cwd=os.path.dirname(exe) or None,
                          stderr=stderr, **kwargs)

    def stderr_of(self, exe):
        with open(os.path.join(self.work, os.path.basename(exe) + ".stderr"),
                  encoding="utf-8", errors="replace") as f:
            return f.read()

    def wine(self, *args, timeout=60):
        return subprocess.run([WINE, *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout)

    # -- X ----------------------------------------------------------------------------------
    def x(self, *args, timeout=30):
        result = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout)
        return result.stdout.decode("utf-8", "replace")

    def windows_named(self, title):
        """Visible windows whose name is exactly title."""
        pattern = "^" + title.replace("(", r"\(").replace(")", r"\)") + "$"
        found = self.x("xdotool", "search", "--onlyvisible", "--name", pattern)
        return [int(w) for w in found.split()]

    def wait_window(self, title, timeout=180):
        return poll(f"a window named {title!r}",
                    lambda: (self.windows_named(title) or [None])[0], timeout=timeout)

    def name(self, window):
        out = self.x("xprop", "-id", str(window), "_NET_WM_NAME")
        if "=" not in out:
            return None
        value = out.split("=", 1)[1].strip()
        return value[1:-1] if value.startswith('"') else value

    def geometry(self, window):
        out = self.x("xwininfo", "-id", str(window))
        fields = {}
        for line in out.splitlines():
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
        poll(f"the focus on window {window}", lambda: self.x(
            "xdotool", "getwindowfocus").strip() == str(window), timeout=10)
        self.x("xdotool", "key", key)

    def window_image(self, window):
        """What one window shows, read from the window itself: a root capture shows Wine's
        message boxes black."""
        data = subprocess.run(["xwd", "-id", str(window), "-silent"], env=self.env,
                              stdout=subprocess.PIPE, check=True, timeout=30).stdout
        return Image.from_xwd(data)

    def settled_image(self, window, timeout=60):
        """What a window shows once it has been painted and holds still: mapped is not yet
        painted."""
        last = [None]

        def settled():
            image = self.window_image(window)
            same = last[0] is not None and last[0].pixels == image.pixels
            last[0] = image
            return image if same and image.count(dark) > 0 else None

        return poll(f"window {window} painted and still", settled, timeout=timeout, every=0.2)

    def screenshot(self, rect=None):
        """The screen, or the part of it in rect = (x, y, width, height)."""
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env,
                              stdout=subprocess.PIPE, check=True, timeout=30).stdout
        return Image.from_xwd(data, rect)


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
            raise Failure(f"unexpected screenshot: depth {depth}, {bits_per_pixel} bpp")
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
        with open(path + ".ppm", "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(bytes(c for row in self.pixels for p in row for c in p))
        subprocess.run(["convert", path + ".ppm", path], check=False)
        os.unlink(path + ".ppm")

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(bytes(c for row in self.pixels for p in row for c in p))


def white(p):
    return p == (255, 255, 255)


def dark(p):
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) // 1000 < 110
