# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Helpers for driving the real program on a private X server.

A case file is a plain script: it starts a server, starts the program on it,
presses keys and reads the picture back, reporting each check as it goes.

    import tessaran_e2e as e2e

    def run(t, args):
        with e2e.xvfb(1280, 1024) as x:
            app = x.start(args.binary, cwd=t.work_dir("run"))
            app.window(name="^Tessaran$")
            t.check(app.geometry() == (192, 107, 654, 565), "window placed")
            app.key("Return")
            ok, shot = x.wait_shot(lambda s: s.count(e2e.DARK, (192, 107, 846, 200)) > 20)
            t.check(ok, "first field drawn", shot)
            t.check(shot.count(e2e.PURPLE) > 100, "backdrop drawn")
            app.key("alt+F4")
            t.check(app.wait_exit() == 0, "quit with code 0")

    if __name__ == "__main__":
        e2e.main(run)

`main` reads the arguments (program, source folder, --artifacts folder),
runs the function, prints PASS/FAIL lines and a summary and exits non-zero
on any failure. Screenshots taken just before a failed check are saved in
the artifacts folder. Boxes are (left, top, right, bottom) in screen
pixels, right and bottom exclusive.

What there is:
  servers     xvfb(w, h, extra_args), xorg_dummy(sizes, primary) and
              mutter(sizes) (headless Wayland, the program on its Xwayland),
              context managers yielding a Display;
              Display.split_monitors(sizes) lays RandR monitors over an Xvfb
              screen; Display.monitors() lists them
  on a server Display.run("xrandr", ...), .xrdb("Xft.dpi: 192"),
              .window_manager(name) (openbox, xfwm4, kwin_x11), .managed(),
              .screen_saver() -> ("on", idle ms), .pointer_shown()
  pictures    Display.shot(box) -> Shot; .wait_shot(condition, timeout, box);
              .settled(box); Shot.count(kind, box), .find(kind, box) -> Found
              (count and bounding box); kinds WHITE, PURPLE, DARK, BLUE,
              FULL_BLUE, OTHER (not backdrop), colour(r, g, b);
              stage_bands(x, y, w, h) -> base and the four fields' bands
  the program Display.start(binary, args, cwd, env) -> Program;
              start_on_data(t, x, binary, where, data) in a fresh folder;
              Program.window(name),
              .geometry(), .wait_geometry(want), .stage(), .key("alt+Return"),
              .key_and_wait(keys) (until the window shows a change),
              .hide_menu_bar(),
              .hold("Return", seconds), .xdotool(commands...), .type(text), .move(x, y),
              .wait_exit(timeout), .kill(), .log()
  words       accessibility() runs a session and accessibility bus of the
              case's own (Accessibility.env for the program); .texts() reads
              the role and text of every widget the program shows
  Wayland     sway(outputs), kwin(probe=...), mutter_wayland(sizes, services):
              a compositor run headless as an unprivileged user ("nobody"
              when run as root), yielding a WaylandSession: .start(binary,
              args, cwd, env) -> WaylandProgram (.alive, .log(),
              .draws_recorded(), .wait_exit()), .data_folder(name, text),
              .key("alt+Return"), .hold("Return", seconds), .run(...) as the
              session's user; sway also .windows(), .outputs(), .shot(output),
              .command(criteria, command); KWin .windows(), .move(), .script(),
              .outputs(), .configure_outputs(), .idle_after(ms, within);
              mutter .monitors(), .lay_out(layout); private_bus_config()
  keys now    Display.press_key(name) presses one key through XTest at once
              and returns the monotonic time it went out, for timing
  sound       pulse() runs a PulseAudio server of the case's own with a null
              sink (Pulse.env for the program, Pulse.streams(pid));
              Pulse.record() records the sink (Recording: steady(),
              onset(after, before), level(start, end), tone(at, candidates))
  waiting     a case waits for what it checks next, never for a fixed time:
              Program.key_and_wait, Display.wait_shot and .settled for
              the picture, wait_geometry, wait_for(condition, timeout) for
              anything else
  reporting   Test.check(condition, message, shot) counts a check;
              Test.require(...) the same, ending the case when it fails;
              Test.note(message) prints progress without counting;
              run_each(t, [(label, function), ...]) runs parts of a case
              apart, as TESSARAN_E2E_ONLY picks them

Needs Xvfb, xdotool, xwininfo and xprop (x11-utils), Pillow (python3-pil);
the X libraries are reached through ctypes (libX11, and libXss and libXfixes
for the screen saver and the pointer). openbox, xfwm4 (with xfconf),
kwin-x11, mutter (with xwayland), dbus, xrandr/xset/xrdb
(x11-xserver-utils) and Xorg with the dummy driver (xserver-xorg-core,
xserver-xorg-video-dummy), pulseaudio with pulseaudio-utils (pactl, parec)
and setpriv, at-spi2-core with gdbus and python3-gi only for the helpers
that use them; sway, wtype and grim,
kwin-wayland with kscreen-doctor (libkf5screen-bin) and
tessaran_wayland_probe, mutter and gdbus with python3-gi for the Wayland
sessions.
"""

import argparse
import array
import contextlib
import ctypes
import ctypes.util
import io
import json
import math
import os
import pwd
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

from PIL import Image, ImageChops

# --- checks and reporting ---------------------------------------------------


class Fatal(Exception):
    """A failure after which the later steps would only report noise."""


class Test:
    """The checks of one case file: PASS/FAIL lines and failure screenshots."""

    def __init__(self, name, artifacts):
        self.name = name
        self.artifacts = artifacts
        self.passed = 0
        self.failed = 0
        self._work = tempfile.mkdtemp(prefix=f"tessaran-e2e-{name}-")
        if os.path.isdir(artifacts):
            # Screenshots of an earlier run would be mistaken for this one's.
            for old in os.listdir(artifacts):
                if old.endswith(".png"):
                    os.remove(os.path.join(artifacts, old))
        os.makedirs(artifacts, exist_ok=True)

    def work_dir(self, *parts):
        """A folder under this run's private temp folder, created if needed."""
        path = os.path.join(self._work, *parts)
        os.makedirs(path, exist_ok=True)
        return path

    def check(self, condition, message, shot=None):
        """Reports one check; returns the condition so steps can depend on it."""
        if condition:
            self.passed += 1
            print(f"PASS {message}", flush=True)
            return True
        self.failed += 1
        print(f"FAIL {message}", flush=True)
        self._save_failure(shot)
        return False

    def fatal(self, message, shot=None):
        """Reports a failure and ends the case."""
        self.check(False, message, shot)
        error = Fatal(message)
        error.reported = True
        raise error

    def require(self, condition, message, shot=None):
        """A check the later steps depend on: ends the case when it fails."""
        if not self.check(condition, message, shot):
            error = Fatal(message)
            error.reported = True
            raise error

    def note(self, message):
        print(f"     {message}", flush=True)

    def _save_failure(self, shot):
        shot = shot or _latest_shot
        if shot is None:
            return
        path = os.path.join(self.artifacts, f"fail-{self.failed:02d}.png")
        shot.image.save(path)
        print(f"     screenshot: {path}", flush=True)

    def finish(self, keep=False):
        if self.failed or keep:
            print(f"     work folder kept: {self._work}")
        else:
            shutil.rmtree(self._work, ignore_errors=True)
        print(f"{self.name}: {self.passed} passed, {self.failed} failed", flush=True)
        return 1 if self.failed else 0


def main(run):
    """Runs `run(test, args)` from a case file and exits with its verdict.

    Arguments: the program's path, the source folder, and --artifacts DIR
    (default: e2e-<case> in the current folder). TESSARAN_E2E_KEEP=1 keeps
    the temp folder after a pass.
    """
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0].removeprefix("test_")
    parser = argparse.ArgumentParser(description=f"end-to-end case {name}")
    parser.add_argument("binary", help="the program to test")
    parser.add_argument("source_dir", help="the source tree (for examples/ and data/)")
    parser.add_argument("--artifacts", default=f"e2e-{name}", help="where failure screenshots go")
    args = parser.parse_args()
    args.binary = os.path.abspath(args.binary)
    args.source_dir = os.path.abspath(args.source_dir)

    t = Test(name, os.path.abspath(args.artifacts))
    missing = [tool for tool in ("Xvfb", "xdotool", "xwininfo") if not shutil.which(tool)]
    try:
        if missing:
            t.fatal(f"missing tools: {' '.join(missing)} (./test installs them)")
        if not os.access(args.binary, os.X_OK):
            t.fatal(f"no program at {args.binary}")
        run(t, args)
    except Fatal as error:
        # Helpers raise it without a check of their own: it still fails the case.
        if not getattr(error, "reported", False):
            t.check(False, str(error))
    except KeyboardInterrupt:
        t.check(False, "interrupted")
    except Exception:  # a broken step is a failure, not a crash of the runner
        t.check(False, "unexpected error:\n" + traceback.format_exc())
    sys.exit(t.finish(keep=os.environ.get("TESSARAN_E2E_KEEP") == "1"))


def run_each(t, cases):
    """Runs `cases`, [(label, function)], each left out unless its label
    holds TESSARAN_E2E_ONLY. A case that fails or cannot be set up ends
    alone; the others still run."""
    only = os.environ.get("TESSARAN_E2E_ONLY", "")
    for label, case in cases:
        if only not in label:
            continue
        t.note(f"--- {label}")
        try:
            case()
        except Fatal as error:
            if not getattr(error, "reported", False):
                t.check(False, f"{label}: {error}")
        except (RuntimeError, subprocess.SubprocessError) as error:
            t.check(False, f"{label}: {error}")


# --- waiting -----------------------------------------------------------------


def wait_for(condition, timeout=5.0, interval=0.05):
    """Polls `condition()` until it returns something true or time runs out.

    Returns the last value, so a caller can report what it saw on timeout.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def has_japanese(text):
    """Whether `text` holds kana, kanji, Japanese punctuation or full-width forms."""
    return any(0x3000 <= ord(c) <= 0x30FF or 0x3400 <= ord(c) <= 0x4DBF or 0x4E00 <= ord(c) <= 0x9FFF
               or 0xF900 <= ord(c) <= 0xFAFF or 0xFF00 <= ord(c) <= 0xFFEF for c in text)


# --- pixels --------------------------------------------------------------------


class Kind:
    """A class of pixels: one inclusive range of values per channel."""

    def __init__(self, name, red, green, blue):
        self.name = name
        self.ranges = (red, green, blue)

    def __repr__(self):
        return self.name

    def mask(self, image):
        """A mode "1" image, set where the pixel belongs to this kind."""
        result = None
        for band, (low, high) in zip(image.split(), self.ranges):
            table = [255 if low <= v <= high else 0 for v in range(256)]
            part = band.point(table, mode="1")
            result = part if result is None else ImageChops.logical_and(result, part)
        return result


def colour(red, green, blue):
    """Exactly this colour."""
    return Kind(f"({red},{green},{blue})", (red, red), (green, green), (blue, blue))


# The stage's own colours, and the text as it looks once faded in. Text edges
# are anti-aliased, so text is matched by thresholds rather than exactly.
WHITE = colour(255, 255, 255)
PURPLE = colour(128, 0, 128)
FULL_BLUE = colour(0, 0, 255)
DARK = Kind("dark", (0, 39), (0, 39), (0, 39))
BLUE = Kind("blue", (0, 39), (0, 39), (201, 255))


class _Other(Kind):
    """Neither white nor purple: anything that is not bare backdrop."""

    def __init__(self):
        super().__init__("other", None, None, None)

    def mask(self, image):
        backdrop = ImageChops.logical_or(WHITE.mask(image), PURPLE.mask(image))
        return ImageChops.invert(backdrop.convert("L")).convert("1")


OTHER = _Other()


class Found:
    """Pixels of a kind in a box: how many, and the box around them."""

    def __init__(self, count, box):
        self.count = count
        self.box = box  # (left, top, right, bottom) in screen pixels, or None

    def __bool__(self):
        return self.count > 0

    def __repr__(self):
        return f"{self.count} px in {self.box}"


def _wait_shot(take, condition, timeout, interval):
    """Takes pictures with `take()` until `condition(shot)` holds; returns (held, last shot)."""
    deadline = time.monotonic() + timeout
    while True:
        shot = take()
        if condition(shot):
            return True, shot
        if time.monotonic() >= deadline:
            return False, shot
        time.sleep(interval)


def _settled(take, quiet, timeout, interval):
    """Takes pictures with `take()` until one stays the same for `quiet` seconds; returns (settled, shot)."""
    deadline = time.monotonic() + timeout
    last = take()
    since = time.monotonic()
    while True:
        time.sleep(interval)
        shot = take()
        now = time.monotonic()
        if not shot.same_as(last):
            last, since = shot, now
        elif now - since >= quiet:
            return True, shot
        if now >= deadline:
            return False, shot


class Shot:
    """A screenshot and where its top-left corner is on the screen."""

    def __init__(self, image, x=0, y=0):
        self.image = image
        self.x = x
        self.y = y

    @property
    def box(self):
        return (self.x, self.y, self.x + self.image.width, self.y + self.image.height)

    def crop(self, box):
        """The part inside `box` (screen pixels), clipped to the shot."""
        left, top, right, bottom = box
        left, top = max(left, self.x), max(top, self.y)
        right = min(right, self.x + self.image.width)
        bottom = min(bottom, self.y + self.image.height)
        right, bottom = max(right, left), max(bottom, top)
        part = self.image.crop((left - self.x, top - self.y, right - self.x, bottom - self.y))
        return Shot(part, left, top)

    def find(self, kind, box=None):
        part = self.crop(box) if box else self
        if part.image.width == 0 or part.image.height == 0:
            return Found(0, None)
        mask = kind.mask(part.image)
        count = mask.histogram()[255]
        found = mask.getbbox() if count else None
        if found:
            found = (found[0] + part.x, found[1] + part.y, found[2] + part.x, found[3] + part.y)
        return Found(count, found)

    def count(self, kind, box=None):
        return self.find(kind, box).count

    def pixel(self, x, y):
        return self.image.getpixel((x - self.x, y - self.y))

    def same_as(self, other):
        return (self.box == other.box
                and ImageChops.difference(self.image, other.image).getbbox() is None)

    def save(self, path):
        self.image.save(path)


def stage_bands(x, y, width, height):
    """Where the four fields go on a stage at (x, y) of this size.

    base is a twentieth of the stage height; field 0 sits from base to
    3 base (its right end at a quarter of the width), fields 1 and 2 from
    3 and 6 base, field 3 from 12 base to the bottom. Each band starts a
    pixel above its top, where anti-aliasing can reach.
    """
    base = height // 20
    tops = [base, 3 * base, 6 * base, 12 * base, height]
    return base, [(x, y + tops[i] - 1, x + width, y + tops[i + 1]) for i in range(4)]


# --- the X side --------------------------------------------------------------

_latest_shot = None


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


class _XScreenSaverInfo(ctypes.Structure):
    _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong),
                ("event_mask", ctypes.c_ulong)]


_xlib = None
_xss = None
_x_errors = []
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@_ERROR_HANDLER
def _on_x_error(_display, _event):
    # Xlib's default handler would end this process on a BadMatch.
    _x_errors.append(True)
    return 0


def _libx11():
    global _xlib
    if _xlib is None:
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XSetErrorHandler(_on_x_error)
        _xlib = lib
    return _xlib


def _libxss():
    global _xss
    if _xss is None:
        lib = ctypes.CDLL("libXss.so.1")
        lib.XScreenSaverQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_int)]
        lib.XScreenSaverAllocInfo.restype = ctypes.POINTER(_XScreenSaverInfo)
        lib.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                              ctypes.POINTER(_XScreenSaverInfo)]
        _xss = lib
    return _xss


_xtst = None


def _libxtst():
    global _xtst
    if _xtst is None:
        lib = ctypes.CDLL("libXtst.so.6")
        lib.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        _xtst = lib
    return _xtst


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong))]


_xfixes = None


def _libxfixes():
    global _xfixes
    if _xfixes is None:
        lib = ctypes.CDLL("libXfixes.so.3")
        lib.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
        lib.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_int)]
        lib.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
        lib.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        _xfixes = lib
    return _xfixes


def _kill(process, grace=3.0):
    """Ends a process we started: SIGTERM, then SIGKILL if it lingers.

    Every process here starts a session of its own, so its whole group goes:
    a window manager under dbus-run-session leaves no bus daemon behind.
    """
    if process is None or process.poll() is not None:
        return
    _signal_group(process, signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        _signal_group(process, signal.SIGKILL)
        process.wait()
    # What the leader leaves running in its group goes too.
    _signal_group(process, signal.SIGKILL)


def _signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except (ProcessLookupError, PermissionError):
        pass


class Display:
    """A running X server: commands, screenshots and programs on it."""

    def __init__(self, name, work):
        self.name = name
        self.work = work
        self.env = dict(os.environ, DISPLAY=name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self._processes = []
        self._connection = None

    # Commands and settings.

    def run(self, *command, input=None, check=True, timeout=20):
        """Runs an X client (xrandr, xset, xdotool...) on this display; returns its stdout."""
        done = subprocess.run(command, env=self.env, input=input, capture_output=True,
                              text=True, timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}")
        return done.stdout

    def xrdb(self, resources):
        """Merges X resources, e.g. "Xft.dpi: 192", for programs started later."""
        self.run("xrdb", "-merge", input=resources)

    def window_manager(self, name="openbox", timeout=60):
        """Starts a window manager and waits until it has taken the screen.

        name: "openbox", "xfwm4" or "kwin_x11". The last two want a session
        bus (xfwm4 for its settings in xfconf), so each gets one of its own.
        """
        home = os.path.join(self.work, f"{name}-home")
        os.makedirs(home, exist_ok=True)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        command = {
            "openbox": ["openbox", "--sm-disable"],
            "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"],
            "kwin_x11": ["dbus-run-session", "--", "kwin_x11", "--replace"],
        }[name]
        log = open(os.path.join(self.work, f"{name}.log"), "wb")
        wm = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                              start_new_session=True)
        log.close()
        self._processes.append(wm)
        if not wait_for(lambda: self.managed() or wm.poll() is not None, timeout, 0.1) or not self.managed():
            with open(os.path.join(self.work, f"{name}.log"), errors="replace") as f:
                raise RuntimeError(f"{name} did not take the screen in {timeout} s: {f.read()[-800:]}")
        return wm

    def managed(self):
        """Whether a window manager runs that acts on the full-screen state:
        its check window names itself and it lists _NET_WM_STATE_FULLSCREEN."""
        out = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        if not match:
            return False
        own = self.run("xprop", "-id", match.group(1), "_NET_SUPPORTING_WM_CHECK", check=False)
        if match.group(1) not in own:
            return False
        return "_NET_WM_STATE_FULLSCREEN" in self.run("xprop", "-root", "_NET_SUPPORTED", check=False)

    def monitors(self):
        """[(name, x, y, width, height, primary)] as xrandr --listmonitors shows them."""
        found = []
        for line in self.run("xrandr", "--listmonitors").splitlines()[1:]:
            match = re.match(r"\s*\d+: \+?(\*?)(\S+) (\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)", line)
            if match:
                primary, name, w, h, x, y = match.groups()
                found.append((name, int(x), int(y), int(w), int(h), primary == "*"))
        return found

    def split_monitors(self, sizes):
        """Lays monitors side by side over an Xvfb screen, the first one primary.

        Xvfb has one output only, but RandR 1.5 monitors (what Qt reads as
        screens) can be laid over it: `sizes` is [(width, height), ...] from
        the left, e.g. [(1280, 1024), (1024, 768)] on a 2304x1024 screen.
        The sizes in millimetres give 96 dpi; a "*" before a monitor's name
        makes it primary.
        """
        x = 0
        for index, (width, height) in enumerate(sizes):
            name, output = ("*M0", "screen") if index == 0 else (f"M{index}", "none")
            mm = f"{width}/{round(width * 25.4 / 96)}x{height}/{round(height * 25.4 / 96)}"
            self.run("xrandr", "--setmonitor", name, f"{mm}+{x}+0", output)
            x += width
        return self.monitors()

    def press_key(self, name):
        """Presses and lets go of one key (an X keysym name: Return, space, d)
        through XTest on the case's own connection, without starting a
        process, and returns the monotonic time the press went out."""
        lib = _libx11()
        lib.XStringToKeysym.restype = ctypes.c_ulong
        lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        xtst = _libxtst()
        dpy = self._x()
        code = lib.XKeysymToKeycode(dpy, lib.XStringToKeysym(name.encode()))
        if not code:
            raise ValueError(f"no key for {name!r}")
        pressed = time.monotonic()
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        lib.XFlush(dpy)
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        lib.XFlush(dpy)
        return pressed

    def screen_size(self):
        lib = _libx11()
        dpy = self._x()
        return lib.XDisplayWidth(dpy, 0), lib.XDisplayHeight(dpy, 0)

    # Pictures.

    def _x(self):
        if self._connection is None:
            self._connection = _libx11().XOpenDisplay(self.name.encode())
            if not self._connection:
                raise RuntimeError(f"cannot connect to {self.name}")
        return self._connection

    def shot(self, box=None):
        """Screenshot of the root window, or of `box` on it, as a Shot."""
        global _latest_shot
        lib = _libx11()
        dpy = self._x()
        width, height = self.screen_size()
        left, top, right, bottom = box or (0, 0, width, height)
        left, top = max(0, left), max(0, top)
        right, bottom = min(width, right), min(height, bottom)
        if right <= left or bottom <= top:
            raise ValueError(f"box {box} is off the {width}x{height} screen")
        all_planes = (1 << 64) - 1
        ximage = lib.XGetImage(dpy, lib.XDefaultRootWindow(dpy), left, top,
                               right - left, bottom - top, all_planes, 2)  # ZPixmap
        if not ximage:
            lib.XSync(dpy, 0)
            raise RuntimeError(f"XGetImage failed for {box}")
        try:
            xi = ximage.contents
            if xi.bits_per_pixel != 32 or xi.byte_order != 0:
                raise RuntimeError(f"unexpected screen format: {xi.bits_per_pixel} bpp, "
                                   f"byte order {xi.byte_order}")
            raw = ctypes.string_at(xi.data, xi.bytes_per_line * xi.height)
            image = Image.frombuffer("RGB", (xi.width, xi.height), raw, "raw", "BGRX",
                                     xi.bytes_per_line, 1).copy()
        finally:
            lib.XDestroyImage(ximage)
        _latest_shot = Shot(image, left, top)
        return _latest_shot

    def wait_shot(self, condition, timeout=5.0, box=None, interval=0.05):
        """Takes screenshots until `condition(shot)` holds; returns (held, last shot)."""
        return _wait_shot(lambda: self.shot(box), condition, timeout, interval)

    def settled(self, box=None, quiet=0.6, timeout=10.0, interval=0.05):
        """Waits until the picture stays the same for `quiet` seconds; returns (settled, shot).

        A fade changes the picture every 100 or 250 ms, so the default quiet
        time is longer than any step.
        """
        return _settled(lambda: self.shot(box), quiet, timeout, interval)

    def screen_saver(self):
        """The screen saver's state: "off", "on", "cycle" or "disabled", and idle ms."""
        lib = _libx11()
        xss = _libxss()
        dpy = self._x()
        event, error = ctypes.c_int(), ctypes.c_int()
        if not xss.XScreenSaverQueryExtension(dpy, ctypes.byref(event), ctypes.byref(error)):
            raise RuntimeError(f"{self.name} has no MIT-SCREEN-SAVER extension")
        info = _XScreenSaverInfo()
        if not xss.XScreenSaverQueryInfo(dpy, lib.XDefaultRootWindow(dpy), ctypes.byref(info)):
            raise RuntimeError("XScreenSaverQueryInfo failed")
        states = {0: "off", 1: "on", 2: "cycle", 3: "disabled"}
        return states.get(info.state, str(info.state)), info.idle

    def pointer_shown(self):
        """Whether the cursor the server shows has any pixel that is not transparent."""
        lib = _libx11()
        xfixes = _libxfixes()
        dpy = self._x()
        event, error = ctypes.c_int(), ctypes.c_int()
        if not xfixes.XFixesQueryExtension(dpy, ctypes.byref(event), ctypes.byref(error)):
            raise RuntimeError(f"{self.name} has no XFIXES extension")
        # The client must say which version it speaks before asking for the cursor.
        major, minor = ctypes.c_int(4), ctypes.c_int(0)
        xfixes.XFixesQueryVersion(dpy, ctypes.byref(major), ctypes.byref(minor))
        image = xfixes.XFixesGetCursorImage(dpy)
        if not image:
            raise RuntimeError("XFixesGetCursorImage failed")
        try:
            cursor = image.contents
            # One ARGB pixel in each long.
            return any(cursor.pixels[i] >> 24 & 0xFF for i in range(cursor.width * cursor.height))
        finally:
            lib.XFree(image)

    # Programs.

    def start(self, binary, args=(), cwd=None, env=None):
        """Starts a program with a private home, runtime and state folder."""
        home = tempfile.mkdtemp(prefix="home-", dir=self.work)
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        full_env = dict(self.env, QT_QPA_PLATFORM="xcb", HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_STATE_HOME=os.path.join(home, ".local", "state"),
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        full_env.update(env or {})
        log_path = os.path.join(home, "program.log")
        log = open(log_path, "wb")
        process = subprocess.Popen([binary, *args], cwd=cwd or home, env=full_env, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        self._processes.append(process)
        return Program(self, process, log_path)

    def close(self):
        for process in reversed(self._processes):
            _kill(process)
        if self._connection:
            _libx11().XCloseDisplay(self._connection)
            self._connection = None


def start_on_data(t, x, binary, where, data, timeout=10):
    """Starts the program in a fresh folder `where` whose data.csv holds
    `data`, and waits for its window and backdrop; ends the case if none come."""
    folder = t.work_dir(where)
    with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8", newline="") as f:
        f.write(data)
    app = x.start(binary, cwd=folder)
    app.window(name="^Tessaran$")
    ok, _ = x.wait_shot(lambda s: s.count(PURPLE) > 100, timeout)
    t.require(ok, f"{where}: backdrop shown within {timeout} s")
    return app


class Program:
    """A program running on a Display."""

    def __init__(self, display, process, log_path):
        self.display = display
        self.process = process
        self.pid = process.pid
        self.log_path = log_path
        self.window_name = None

    @property
    def alive(self):
        return self.process.poll() is None

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def find_window(self, name=None):
        """Id of the program's visible top-level window (by name if given), or None."""
        name = name or self.window_name
        # --all: by default xdotool takes a window matching the pid or the name.
        command = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid)]
        if name:
            command += ["--name", name]
        ids = self.display.run(*command, check=False).split()
        return int(ids[0]) if ids else None

    def window(self, name=None, timeout=20):
        """Waits for the program's window to show; later calls look it up by the same name."""
        if name:
            self.window_name = name

        def shown():
            if not self.alive:
                raise Fatal(f"the program exited ({self.process.returncode}) before "
                            f"showing its window; log: {self.log().strip()!r}")
            return self.find_window()

        found = wait_for(shown, timeout, 0.1)
        if not found:
            raise Fatal(f"no visible window of the program after {timeout} s")
        return found

    def geometry(self, window=None):
        """(x, y, width, height) of the window's outer edge on the screen, or None."""
        window = window or self.find_window()
        if window is None:
            return None
        out = self.display.run("xwininfo", "-id", str(window), check=False)
        fields = {}
        for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                             ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                             ("w", r"\n\s*Width:\s+(\d+)"), ("h", r"\n\s*Height:\s+(\d+)")):
            match = re.search(pattern, out)
            if not match:
                return None
            fields[key] = int(match.group(1))
        return fields["x"], fields["y"], fields["w"], fields["h"]

    def wait_geometry(self, want, timeout=5):
        """Waits until the geometry is `want`; returns the last geometry seen."""
        seen = [None]

        def reached():
            seen[0] = self.geometry()
            return seen[0] == tuple(want)

        wait_for(reached, timeout, 0.05)
        return seen[0]

    def stage(self, timeout=10):
        """(x, y, width, height) of the stage in the window, below its menu
        bar. Call it before the first draw: it waits for the
        backdrop's fan, then takes the bar's bottom edge, the last row that is
        not backdrop in a strip right of the menu titles and left of the fan,
        or, without a visible edge, the row just below the bar's lettering.
        Raises Fatal when it finds neither the fan nor a plausible bar."""
        wx, wy, ww, wh = self.geometry()
        ok, shot = self.display.wait_shot(
            lambda s: s.count(PURPLE, (wx + ww // 2, wy + wh // 2, wx + ww, wy + wh)) > 100, timeout)
        if not ok:
            raise Fatal(f"no purple fan in the lower right of the window after {timeout} s")
        edge = shot.find(OTHER, (wx + ww // 2, wy, wx + 3 * ww // 4, wy + 80))
        if edge:
            menu_h = edge.box[3] - wy
        else:
            letters = shot.find(DARK, (wx, wy, wx + ww // 2, wy + 60))
            if not letters:
                raise Fatal("no menu bar found at the top of the window")
            menu_h = letters.box[3] + 3 - wy
        if not 10 <= menu_h <= 60:
            raise Fatal(f"menu bar height {menu_h} px is implausible")
        return wx, wy + menu_h, ww, wh - menu_h

    def _aim(self):
        # Without a window manager nobody sets the focus: X gives the keys
        # to the window under the pointer, so the pointer goes inside first.
        geometry = self.geometry()
        if geometry:
            x, y, w, h = geometry
            self.display.run("xdotool", "mousemove", str(x + w // 2), str(y + h - 40))

    def key(self, *keys):
        """Presses keys (xdotool names: Return, space, alt+Return...) in the window."""
        self._aim()
        self.display.run("xdotool", "key", *keys)

    def key_and_wait(self, *keys, box=None, timeout=10):
        """Presses keys in the window and waits for what they do to show:
        until the picture in `box` (default: the window) differs from before
        the keys, then until the window holds still. Returns the window's
        settled shot; raises Fatal when nothing changes within `timeout` s.
        What `box` shows before must be finished: a window still drawing its
        first picture would pass for the change."""
        wx, wy, ww, wh = self.geometry()
        window = (wx, wy, wx + ww, wy + wh)
        box = box or window
        before = self.display.shot(box)
        self.key(*keys)
        changed, _ = self.display.wait_shot(lambda s: not s.same_as(before), timeout, box)
        if not changed:
            raise Fatal(f"{' '.join(keys)} changed nothing in the window in {timeout} s")
        _, shot = self.display.settled(window, timeout=timeout)
        return shot

    def hide_menu_bar(self, timeout=10):
        """Presses Esc once the menu bar shows and waits until it is gone, so
        that the stage is the whole window; returns the window's geometry."""
        wx, wy, ww, _ = self.geometry()
        # The bar's titles sit in the top 60 rows at any scale; its top 20
        # rows are the bar's, and the stage's once it is gone.
        titles = (wx, wy, wx + ww // 2, wy + 60)
        shown, _ = self.display.wait_shot(lambda s: s.count(DARK, titles) > 20, timeout, titles)
        if not shown:
            raise Fatal(f"no menu bar to hide after {timeout} s")
        self.key_and_wait("Escape", box=(wx, wy, wx + ww, wy + 20), timeout=timeout)
        return self.geometry()

    def hold(self, keys, seconds, aim=True):
        """Holds keys (xdotool names, "alt+Return") down for `seconds`, then lets go.

        With the server's auto-repeat on (`xset r on`), a hold longer than
        the repeat delay makes the server repeat the last key. aim=False
        leaves the pointer where it is, for many holds in a row.
        """
        if aim:
            self._aim()
        self.display.run("xdotool", "keydown", keys, "sleep", str(seconds), "keyup", keys)

    def xdotool(self, *commands):
        """Runs xdotool commands in one go, aimed at the window: keydown, sleep, keyup..."""
        self._aim()
        self.display.run("xdotool", *commands)

    def type(self, text):
        self._aim()
        self.display.run("xdotool", "type", "--delay", "20", text)

    def move(self, x, y):
        """Moves the window's top-left corner to (x, y), as a user dragging it would.

        Under a window manager, only once it manages the window: one that
        places a window as it takes it over (kwin_x11 does, late on a busy
        machine) would otherwise put it back where it places new windows.
        """
        window = self.find_window()
        if self.display.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).count("window id"):
            managed = wait_for(lambda: "WM_STATE(WM_STATE)" in self.display.run(
                "xprop", "-id", str(window), "WM_STATE", check=False), 20, 0.05)
            if not managed:
                raise Fatal("the window manager did not take the window over in 20 s")
        self.display.run("xdotool", "windowmove", "--sync", str(window), str(x), str(y))

    def wait_exit(self, timeout=5):
        """The exit code, or None if it is still running after `timeout` s."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        _kill(self.process)


def _start_server(command, work, log_name, timeout):
    """Starts an X server that writes its display number to a pipe when ready."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, log_name), "wb")
    server = subprocess.Popen([c.replace("{fd}", str(write_end)) for c in command],
                              pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT,
                              start_new_session=True)
    os.close(write_end)
    log.close()
    number = b""
    deadline = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(0, remaining))
            if not ready:
                raise RuntimeError(f"{command[0]} gave no display number in {timeout} s")
            chunk = os.read(read_end, 16)
            if not chunk:
                with open(os.path.join(work, log_name), errors="replace") as f:
                    raise RuntimeError(f"{command[0]} did not start: {f.read()[-800:]}")
            number += chunk
    except BaseException:
        _kill(server)
        raise
    finally:
        os.close(read_end)
    return server, ":" + number.decode().strip()


@contextlib.contextmanager
def xvfb(width=1280, height=1024, extra_args=(), timeout=20):
    """An Xvfb server on a free display, killed on leaving the block.

    -noreset: without it the server resets whenever its last client leaves,
    and a program connecting just then finds it gone.
    """
    work = tempfile.mkdtemp(prefix="tessaran-xvfb-")
    server, name = _start_server(
        ["Xvfb", "-displayfd", "{fd}", "-noreset", "-nolisten", "tcp",
         "-screen", "0", f"{width}x{height}x24", *extra_args], work, "xvfb.log", timeout)
    display = Display(name, work)
    try:
        yield display
    finally:
        display.close()
        _kill(server)
        shutil.rmtree(work, ignore_errors=True)


# The dummy driver offers outputs DUMMY0..DUMMY15 and lets xrandr give each
# a mode of its own; monitor ranges wide enough for any mode xrandr makes.
_XORG_CONF = """\
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual {width} {height}
    EndSubSection
EndSection
"""


def _output_modes(display, output):
    """Names of the modes xrandr lists under an output."""
    modes, inside = [], False
    for line in display.run("xrandr").splitlines():
        if not line.startswith(" "):
            inside = line.startswith(output + " ")
        elif inside:
            modes.append(line.split()[0])
    return modes


def _add_mode(display, output, width, height):
    """Gives an output a mode of this size; returns the mode's name.

    The server already knows the common sizes (DUMMY0 lists them), so
    --addmode finds them by name; any other size gets a mode of its own.
    """
    name = f"{width}x{height}"
    if name in _output_modes(display, output):
        return name
    display.run("xrandr", "--addmode", output, name, check=False)
    if name in _output_modes(display, output):
        return name
    # 60 Hz with simple blanking; the dummy takes any timing in its ranges.
    name = f"e2e-{width}x{height}"
    h_total, v_total = width + 160, height + 30
    clock = h_total * v_total * 60 / 1e6
    display.run("xrandr", "--newmode", name, f"{clock:.2f}",
                str(width), str(width + 48), str(width + 80), str(h_total),
                str(height), str(height + 3), str(height + 7), str(v_total))
    display.run("xrandr", "--addmode", output, name)
    return name


@contextlib.contextmanager
def xorg_dummy(sizes=((1280, 1024), (1024, 768)), timeout=30, primary=0):
    """Xorg with the dummy video driver, one real RandR output per monitor.

    `sizes` are the monitors from the left, side by side at the top edge,
    the one at index `primary` primary (output DUMMY<index>). Unlike Xvfb's monitors these are outputs with
    modes and CRTCs, as on a machine with two screens plugged in.

    Runs as root (CI does): Xorg then takes -config and -logfile from any
    path, so the config is written to a temp folder. Run by another user,
    Xorg only accepts a config name relative to /etc/X11 and friends, and
    this helper gives up. -seat with a name of its own keeps Xorg off the
    virtual terminals (it opens none for a seat other than seat0).
    """
    if os.geteuid() != 0:
        raise RuntimeError("xorg_dummy needs root: Xorg refuses a private -config otherwise")
    work = tempfile.mkdtemp(prefix="tessaran-xorg-")
    conf = os.path.join(work, "xorg.conf")
    width = sum(w for w, _ in sizes)
    height = max(h for _, h in sizes)
    with open(conf, "w") as f:
        f.write(_XORG_CONF.format(width=width, height=height))
    server, name = _start_server(
        ["Xorg", "-displayfd", "{fd}", "-config", conf, "-logfile", os.path.join(work, "Xorg.log"),
         "-noreset", "-nolisten", "tcp", "-seat", f"seat-e2e-{os.getpid()}"],
        work, "xorg.out", timeout)
    display = Display(name, work)
    try:
        command = ["xrandr"]
        x = 0
        for index, (w, h) in enumerate(sizes):
            output = f"DUMMY{index}"
            mode = _add_mode(display, output, w, h)
            command += ["--output", output, "--mode", mode, "--pos", f"{x}x0"]
            if index == primary:
                command.append("--primary")
            x += w
        display.run(*command)
        yield display
    finally:
        display.close()
        _kill(server)
        shutil.rmtree(work, ignore_errors=True)


@contextlib.contextmanager
def mutter(sizes=((1280, 1024), (1024, 768)), timeout=60):
    """A headless Wayland session of mutter with a virtual monitor per size,
    and the program on its Xwayland: yields that X display.

    mutter lays the monitors out from the left, the first one primary. It
    runs on a session bus and in a runtime folder of its own, names its X
    display in its log and leaves the X authority in the runtime folder.
    Xwayland's root window has no picture: screenshots show nothing there,
    so cases check geometry on it. Display.session_bus is mutter's bus
    address, for its display settings (org.gnome.Mutter.DisplayConfig).
    """
    work = tempfile.mkdtemp(prefix="tessaran-mutter-")
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(HOME=work, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(work, ".config"),
               XDG_CACHE_HOME=os.path.join(work, ".cache"),
               XDG_DATA_HOME=os.path.join(work, ".local", "share"))
    monitors = [arg for w, h in sizes for arg in ("--virtual-monitor", f"{w}x{h}")]
    log_path = os.path.join(work, "mutter.log")
    bus_file = os.path.join(work, "bus")
    log = open(log_path, "wb")
    # The bus address is written out first, so a case can reach mutter's own services.
    session = subprocess.Popen(
        ["dbus-run-session", "--", "sh", "-c", 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec "$@"', bus_file,
         "mutter", "--headless", "--wayland", *monitors],
        env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    log.close()

    def log_text():
        with open(log_path, errors="replace") as f:
            return f.read()

    display = None
    try:
        def x_display():
            if session.poll() is not None:
                raise RuntimeError(f"mutter exited ({session.returncode}): {log_text()[-800:]}")
            match = re.search(r"Using public X11 display (:\d+)", log_text())
            auth = [name for name in os.listdir(runtime) if name.startswith(".mutter-Xwaylandauth.")]
            return match and auth and (match.group(1), os.path.join(runtime, auth[0]))

        found = wait_for(x_display, timeout, 0.1)
        if not found:
            raise RuntimeError(f"mutter named no X display in {timeout} s: {log_text()[-800:]}")
        display = Display(found[0], work)
        display.env["XAUTHORITY"] = found[1]
        with open(bus_file) as f:
            display.session_bus = f.read().strip()
        if not wait_for(display.managed, timeout, 0.1):
            raise RuntimeError(f"mutter's X display {found[0]} is not managed after {timeout} s")
        yield display
    finally:
        if display:
            display.close()
        _kill(session)
        shutil.rmtree(work, ignore_errors=True)


# --- native Wayland sessions ---------------------------------------------------
#
# The program as a native Wayland client, on a compositor run headless. The
# session and everything in it run as an unprivileged user (sway refuses root,
# and a desktop session is a user's), with a runtime folder of its own: as
# root, that is "nobody"; otherwise the user running the tests.


def _session_user():
    """(uid, gid) the Wayland sessions run as."""
    if os.geteuid() != 0:
        return os.geteuid(), os.getegid()
    nobody = pwd.getpwnam("nobody")
    return nobody.pw_uid, nobody.pw_gid


def _as_session_user(command):
    if os.geteuid() != 0:
        return list(command)
    uid, gid = _session_user()
    return ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", *command]


class WaylandSession:
    """A running Wayland compositor: commands and programs on it, as its user.

    Subclasses say how to find windows, press keys and take pictures there.
    """

    def __init__(self, work, socket, env):
        self.work = work
        self.socket = socket
        self.env = env
        self._processes = []

    def folder(self, name):
        """A folder the session's user owns, for a program's data and records."""
        path = os.path.join(self.work, name)
        os.makedirs(path, exist_ok=True)
        uid, gid = _session_user()
        os.chown(path, uid, gid)
        return path

    def data_folder(self, name, text, beside=None):
        """A folder holding data.csv with `text`, and the files `beside`
        ({name: text}, a prize list...), owned by the session's user."""
        path = self.folder(name)
        uid, gid = _session_user()
        for file, content in {"data.csv": text, **(beside or {})}.items():
            written = os.path.join(path, file)
            with open(written, "w", encoding="utf-8", newline="") as f:
                f.write(content)
            os.chown(written, uid, gid)
        return path

    def run(self, *command, input=None, check=True, timeout=20, text=True, env=None):
        """Runs a client of the session (swaymsg, grim...) as its user; returns its stdout."""
        done = subprocess.run(_as_session_user(command), env=dict(self.env, **(env or {})), input=input,
                              capture_output=True, text=text, timeout=timeout, cwd=self.work)
        if check and done.returncode != 0:
            error = done.stderr if text else done.stderr.decode(errors="replace")
            raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): {error.strip()}")
        return done.stdout

    def spawn(self, command, log_name, env=None, cwd=None):
        """Starts a long-running process of the session as its user, in a
        process group of its own; its output goes to `log_name`."""
        log = open(os.path.join(self.work, log_name), "wb")
        process = subprocess.Popen(_as_session_user(command), env=dict(self.env, **(env or {})),
                                   cwd=cwd or self.work, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        log.close()
        self._processes.append(process)
        return process

    def serve(self, command, log_name, env=None, bus_config=None):
        """Starts the compositor; with `bus_config`, under a session bus of
        its own, whose address the session's clients get once it is known
        (bus_known)."""
        if bus_config:
            self._bus_file = os.path.join(self.work, "bus-address")
            command = ["dbus-run-session", f"--config-file={bus_config}", "--", "sh", "-c",
                       'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec "$@"', self._bus_file, *command]
        self._server = (self.spawn(command, log_name, env), log_name)
        return self._server[0]

    def bus_known(self):
        """Whether the compositor's session bus is up; its clients use it from then on."""
        if not os.path.exists(self._bus_file):
            return False
        with open(self._bus_file) as f:
            address = f.read().strip()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        return bool(address)

    def wait_up(self, up, timeout, what):
        """Waits until `up()` holds; fails at once if the compositor exits meanwhile."""
        server, log_name = self._server

        def ready():
            if server.poll() is not None:
                with open(os.path.join(self.work, log_name), errors="replace") as f:
                    raise RuntimeError(f"{what} exited ({server.returncode}): {f.read()[-800:]}")
            try:
                return up()
            except (RuntimeError, ValueError, KeyError, AttributeError, subprocess.SubprocessError):
                return False

        if not wait_for(ready, timeout, 0.2):
            raise RuntimeError(f"{what} did not come up in {timeout} s")

    def start(self, binary, args=(), cwd=None, env=None):
        """Starts a copy of the program in the session's folder with a
        private state folder. Qt picks the platform as on a desktop: with
        WAYLAND_DISPLAY set and no DISPLAY, the native client or nothing."""
        binary = _session_copy(self.work, binary)
        home = self.folder(f"home-{len(self._processes)}")
        full = dict(XDG_STATE_HOME=os.path.join(home, "state"),
                    XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                    HOME=home)
        full.update(env or {})  # a case may bring its own state folder
        name = f"program-{len(self._processes)}.log"
        process = self.spawn([binary, *args], name, full, cwd or home)
        return WaylandProgram(self, process, os.path.join(self.work, name), home)

    def close(self):
        for process in reversed(self._processes):
            _kill(process)


@contextlib.contextmanager
def _running(session):
    """Ends what the session started, and removes its folder, on leaving the block."""
    try:
        yield session
    finally:
        session.close()
        shutil.rmtree(session.work, ignore_errors=True)


class WaylandProgram(Program):
    """The program running on a WaylandSession: a Program whose windows the
    session's compositor shows (X's window lookups do not apply)."""

    def __init__(self, session, process, log_path, home):
        super().__init__(session, process, log_path)
        self.session = session
        self.home = home

    def draws_recorded(self):
        """How many draws the program's records hold."""
        folder = os.path.join(self.home, "state", "tessaran", "records")
        count = 0
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            with open(os.path.join(folder, name), encoding="utf-8-sig", errors="replace") as f:
                count += sum(1 for line in f if re.match(r'^"\d+",', line))
        return count


def _wayland_env(work, runtime, socket):
    """The environment of a session's clients: no X, no session bus of the caller's."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK",
                          "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")}
    env.update(HOME=work, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket,
               XDG_CONFIG_HOME=os.path.join(work, ".config"), XDG_CACHE_HOME=os.path.join(work, ".cache"),
               XDG_DATA_HOME=os.path.join(work, ".local", "share"))
    return env


# Files a program of ours loads from beside itself, copied along with it.
_COMPANIONS = ("tessaran-sound.so",)


def _session_copy(work, path):
    """A copy of our program at `path` (and its companions) in the session's
    folder, for the session's user to run. The build tree may lie in a folder
    only its owner can enter, as a clone in `mktemp -d` run as root does, and
    a compositor that checks a client's executable, or a bus that starts a
    service, needs to read it as well."""
    folder = os.path.join(work, "bin")
    os.makedirs(folder, exist_ok=True)
    uid, gid = _session_user()
    os.chown(folder, uid, gid)
    source = os.path.dirname(path)
    for name in (os.path.basename(path), *_COMPANIONS):
        original = os.path.join(source, name)
        if name != os.path.basename(path) and not os.path.exists(original):
            continue
        copy = os.path.join(folder, name)
        if not os.path.exists(copy):
            shutil.copy(original, copy)
            os.chmod(copy, 0o755)
            os.chown(copy, uid, gid)
    return os.path.join(folder, os.path.basename(path))


def _give_to_session_user(folder):
    """Everything below `folder` becomes the session user's."""
    uid, gid = _session_user()
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            os.chown(os.path.join(root, name), uid, gid)


def _session_folders(prefix):
    """A work folder and a private runtime folder inside it, both the session user's."""
    work = tempfile.mkdtemp(prefix=prefix)
    uid, gid = _session_user()
    os.chmod(work, 0o755)
    os.chown(work, uid, gid)
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    os.chown(runtime, uid, gid)
    return work, runtime


class Sway(WaylandSession):
    """sway run headless: outputs, windows and the idle inhibition from its IPC,
    keys with wtype, pictures with grim."""

    def outputs(self):
        """{name: (x, y, width, height, scale)} of the active outputs, in the
        desktop's logical coordinates."""
        found = {}
        for output in json.loads(self.run("swaymsg", "-t", "get_outputs", "-r")):
            if output.get("active"):
                r = output["rect"]
                found[output["name"]] = (r["x"], r["y"], r["width"], r["height"], output.get("scale", 1.0))
        return found

    def windows(self, pid=None):
        """The program windows sway shows, each a dict: title, shell, output,
        rect (x, y, w, h of its content, logical), fullscreen, inhibit_idle, focused."""
        found = []

        def walk(node, output):
            if node.get("type") == "output":
                output = node.get("name")
            if node.get("pid") and (pid is None or node["pid"] == pid):
                r, w = node["rect"], node["window_rect"]
                found.append(dict(title=node.get("name") or "", shell=node.get("shell"), output=output,
                                  rect=(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]),
                                  fullscreen=node.get("fullscreen_mode", 0) != 0,
                                  inhibit_idle=bool(node.get("inhibit_idle")), focused=bool(node.get("focused"))))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child, output)

        walk(json.loads(self.run("swaymsg", "-t", "get_tree", "-r")), None)
        return found

    def window(self, program, title, timeout=20):
        """Waits for the program's window called exactly `title`; returns it."""
        def shown():
            if not program.alive:
                raise Fatal(f"the program exited ({program.process.returncode}); log: {program.log().strip()!r}")
            return next((w for w in self.windows(program.pid) if w["title"] == title), None)
        found = wait_for(shown, timeout, 0.1)
        if not found:
            raise Fatal(f"no window {title!r} of the program after {timeout} s ({self.windows()})")
        return found

    def command(self, criteria, command):
        """A sway command on the windows matching `criteria` (e.g. title="^Tessaran$")."""
        self.run("swaymsg", f"[{criteria}] {command}")

    def key(self, *keys):
        """Presses keys: "Return", "alt+Return", "b". A lead-in first: without
        one the compositor may not have taken the new keyboard yet and the
        first key is lost."""
        command = ["wtype", "-s", "150"]
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                command += ["-M", modifier]
            command += ["-k", name]
            for modifier in reversed(modifiers):
                command += ["-m", modifier]
        self.run(*command)

    def hold(self, key, seconds):
        """Holds a key down for `seconds`; the client repeats it meanwhile, as Wayland clients do."""
        self.run("wtype", "-s", "150", "-P", key, "-s", str(int(seconds * 1000)), "-p", key)

    def shot(self, output):
        """A picture of one output at its full resolution; pixel (0, 0) is its top left."""
        global _latest_shot
        png = self.run("grim", "-o", output, "-", text=False)
        _latest_shot = Shot(Image.open(io.BytesIO(png)).convert("RGB"))
        return _latest_shot

    def wait_shot(self, output, condition, timeout=5.0, interval=0.1):
        return _wait_shot(lambda: self.shot(output), condition, timeout, interval)

    def settled(self, output, quiet=0.6, timeout=10.0, interval=0.1):
        """Waits until the output's picture stays the same for `quiet` seconds."""
        return _settled(lambda: self.shot(output), quiet, timeout, interval)


@contextlib.contextmanager
def sway(outputs, rules=(), timeout=30):
    """sway headless, software rendering, no Xwayland, no input devices but
    the virtual keyboard wtype brings. `outputs` are (width, height, x, y,
    scale) in physical pixels and logical position; they are HEADLESS-1, ...
    `rules` are further lines of its configuration. Waits until every
    output has its mode."""
    work, runtime = _session_folders("tessaran-sway-")
    config = os.path.join(work, "config")
    with open(config, "w") as f:
        f.write("xwayland disable\n")
        # The pictures are compared pixel for pixel: no smoothing when scaled.
        for index, (w, h, x, y, scale) in enumerate(outputs, 1):
            f.write(f"output HEADLESS-{index} mode {w}x{h} pos {x} {y} scale {scale} scale_filter nearest\n")
        for rule in rules:
            f.write(rule + "\n")
    env = _wayland_env(work, runtime, None)
    del env["WAYLAND_DISPLAY"]  # sway picks a free name; a set one would make it nest
    session = Sway(work, None, env)
    with _running(session):
        session.serve(["sway", "-c", config], "sway.log", dict(
            WLR_BACKENDS="headless", WLR_HEADLESS_OUTPUTS=str(len(outputs)), WLR_RENDERER="pixman",
            WLR_LIBINPUT_NO_DEVICES="1"))

        def up():
            names = os.listdir(runtime)
            ipc = [name for name in names if name.startswith("sway-ipc.")]
            sockets = [name for name in names if name.startswith("wayland-") and not name.endswith(".lock")]
            if not ipc or not sockets:
                return False
            session.env.update(SWAYSOCK=os.path.join(runtime, ipc[0]), WAYLAND_DISPLAY=sockets[0])
            session.socket = sockets[0]
            return len(session.outputs()) == len(outputs)

        session.wait_up(up, timeout, f"sway with {len(outputs)} outputs")
        yield session


_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <servicedir>{services}</servicedir>
</busconfig>
"""


def private_bus_config(folder, services=None):
    """A session bus configuration that starts only `services` ({bus name:
    command line}) when they are called, never the machine's own (a real
    desktop portal would start and pull in its desktop's backends)."""
    service_dir = os.path.join(folder, "bus-services")
    os.makedirs(service_dir, exist_ok=True)
    for name, command in (services or {}).items():
        with open(os.path.join(service_dir, f"{name}.service"), "w") as f:
            f.write(f"[D-BUS Service]\nName={name}\nExec={command}\n")
    path = os.path.join(folder, "bus.conf")
    with open(path, "w") as f:
        f.write(_BUS_CONFIG.format(services=service_dir))
    os.chmod(folder, 0o755)
    return path


# evdev key codes of the keys the cases press.
_EVDEV = {"Escape": 1, "b": 48, "space": 57, "Return": 28, "F4": 62, "Delete": 111,
          "alt": 56, "ctrl": 29, "shift": 42, "v": 47, "o": 24, "s": 31, "Down": 108, "F1": 59, "F5": 63}


# kscreen-doctor is a Qt 5 program, which goes to X unless told.
_KSCREEN = {"QT_QPA_PLATFORM": "wayland"}


class KWin(WaylandSession):
    """kwin_wayland run headless (--virtual): windows through its scripting
    over D-Bus, outputs through kscreen-doctor, keys and idle through
    tessaran_wayland_probe (KWin's fake input and idle protocols). No pictures."""

    def __init__(self, work, socket, env, probe):
        super().__init__(work, socket, env)
        self.probe = probe
        self._queries = 0

    def gdbus(self, path, method, *args):
        return self.run("gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path", path,
                        "--method", method, *args)

    def script(self, code, timeout=10):
        """Runs JavaScript in KWin; returns what it prints with say(text)."""
        self._queries += 1
        mark = f"TESSARAN-E2E-{self._queries}"
        path = os.path.join(self.work, f"{mark}.js")
        with open(path, "w") as f:
            f.write(f"function say(text) {{ print('{mark} ' + text); }}\n{code}\n")
        os.chmod(path, 0o644)
        log = os.path.join(self.work, "kwin.log")
        self.gdbus("/Scripting", "org.kde.kwin.Scripting.loadScript", path, mark)
        try:
            self.gdbus("/Scripting", "org.kde.kwin.Scripting.start")

            def said():
                with open(log, errors="replace") as f:
                    return [line.split(mark + " ", 1)[1].rstrip("\n") for line in f if mark + " " in line]
            lines = wait_for(said, timeout, 0.05)
        finally:
            self.gdbus("/Scripting", "org.kde.kwin.Scripting.unloadScript", mark)
        if not lines:
            raise RuntimeError(f"KWin ran no script {mark} in {timeout} s")
        return lines

    def windows(self, pid=None):
        """The program's windows as KWin has them: title, rect (its frame),
        fullscreen, screen (index), active."""
        code = """
const out = [];
for (const c of workspace.clientList()) {
    const g = c.frameGeometry;
    out.push({title: c.caption, pid: c.pid, rect: [g.x, g.y, g.width, g.height], fullscreen: c.fullScreen,
              screen: c.screen, active: c.active});
}
say(JSON.stringify(out));
"""
        found = json.loads(self.script(code)[0])
        for window in found:
            window["rect"] = tuple(window["rect"])
        return [w for w in found if pid is None or w["pid"] == pid]

    def move(self, pid, title, x, y):
        """Moves a window's frame to x, y, as the presenter drags it."""
        self.script(f"""
for (const c of workspace.clientList()) {{
    if (c.pid == {pid} && c.caption == {json.dumps(title)}) {{
        const g = c.frameGeometry;
        c.frameGeometry = {{x: {x}, y: {y}, width: g.width, height: g.height}};
    }}
}}
say("moved");
""")

    def outputs(self):
        """{name: (x, y, width, height, scale)} of the enabled outputs."""
        config = json.loads(self.run("kscreen-doctor", "-j", timeout=30, env=_KSCREEN))
        found = {}
        for output in config["outputs"]:
            if output.get("enabled"):
                g, size = output["pos"], output["size"]
                found[output["name"]] = (g["x"], g["y"], size["width"], size["height"], output.get("scale", 1.0))
        return found

    def configure_outputs(self, *settings):
        """kscreen-doctor settings: "output.Virtual-1.disable", "output.Virtual-0.position.0,0"."""
        self.run("kscreen-doctor", *settings, timeout=30, env=_KSCREEN)

    def key(self, *keys):
        """Presses keys ("Return", "alt+Return") a moment apart: a release and
        a press within one millisecond is how X and the program tell a repeat."""
        steps = ["sleep:150"]
        for key in keys:
            names = key.split("+")
            steps += [f"down:{_EVDEV[name]}" for name in names]
            steps += [f"up:{_EVDEV[name]}" for name in reversed(names)]
            steps.append("sleep:30")
        self.run(self.probe, "keys", *steps)

    def hold(self, key, seconds):
        self.run(self.probe, "keys", "sleep:150", f"down:{_EVDEV[key]}", f"sleep:{int(seconds * 1000)}",
                 f"up:{_EVDEV[key]}")

    def idle_after(self, milliseconds, within):
        """Whether the seat goes idle `milliseconds` after the last input,
        watched for `within` seconds."""
        watch = subprocess.Popen(_as_session_user([self.probe, "idle", str(milliseconds)]), env=self.env,
                                 cwd=self.work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                 start_new_session=True)
        try:
            if watch.stdout.readline().strip() != "ready":
                raise RuntimeError("the idle watch did not start")
            ready, _, _ = select.select([watch.stdout], [], [], within)
            return bool(ready) and watch.stdout.readline().strip() == "idle"
        finally:
            _kill(watch)


@contextlib.contextmanager
def kwin(output_count=2, size=(1280, 1024), probe=None, timeout=60):
    """kwin_wayland headless with `output_count` virtual outputs of `size`,
    side by side (Virtual-0, Virtual-1...), on a private session bus, as the
    session's user. The installed binary carries a file capability, which a
    container refuses with EPERM: a copy without it runs instead. `probe` is
    tessaran_wayland_probe, allowed KWin's fake input by a desktop entry
    naming its copy in the session's folder."""
    work, runtime = _session_folders("tessaran-kwin-")
    if probe:
        probe = _session_copy(work, probe)
    kwin_copy = os.path.join(work, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), kwin_copy)
    env = _wayland_env(work, runtime, "wayland-kwin")
    applications = os.path.join(work, ".local", "share", "applications")
    os.makedirs(applications)
    if probe:
        with open(os.path.join(applications, "tessaran-wayland-probe.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=tessaran end-to-end probe\nNoDisplay=true\n"
                    f"Exec={probe}\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
    _give_to_session_user(work)
    session = KWin(work, "wayland-kwin", env, probe)
    with _running(session):
        # QPainter compositing: the GL one on llvmpipe would take a core.
        session.serve([kwin_copy, "--virtual", "--width", str(size[0]), "--height", str(size[1]),
                       "--output-count", str(output_count), "--socket", "wayland-kwin", "--no-lockscreen",
                       "--no-global-shortcuts", "--no-kactivities"],
                      "kwin.log", dict(KWIN_COMPOSE="Q", QT_LOGGING_RULES="kwin_scripting=true"),
                      private_bus_config(os.path.join(work, "bus")))

        def up():
            if not os.path.exists(os.path.join(runtime, "wayland-kwin")) or not session.bus_known():
                return False
            session.gdbus("/Scripting", "org.freedesktop.DBus.Peer.Ping")
            return len(session.outputs()) == output_count

        session.wait_up(up, timeout, f"kwin_wayland with {output_count} outputs")
        yield session


# Holds a RemoteDesktop session of mutter's open (it ends with the bus
# connection that made it) and presses the keys given on its standard input,
# a line "down CODE", "up CODE" or "sleep MS" each; "ok" after each line.
_MUTTER_KEYS = r"""
import sys, time
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
name = "org.gnome.Mutter.RemoteDesktop"
def call(path, interface, method, args=None, reply="()"):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply), 0, 10000, None)
path = call("/org/gnome/Mutter/RemoteDesktop", name, "CreateSession", reply="(o)").unpack()[0]
call(path, name + ".Session", "Start")
print("ready", flush=True)
for line in sys.stdin:
    what, value = line.split()
    if what == "sleep":
        time.sleep(int(value) / 1000)
    else:
        call(path, name + ".Session", "NotifyKeyboardKeycode", GLib.Variant("(ub)", (int(value), what == "down")))
    print("ok", flush=True)
"""

_EVDEV.update({"super": 125, "Left": 105, "Right": 106})


class Mutter(WaylandSession):
    """mutter run headless as a Wayland compositor: monitors through its
    display settings (org.gnome.Mutter.DisplayConfig), keys through a
    RemoteDesktop session. It offers no way to see windows from outside."""

    def __init__(self, work, socket, env):
        super().__init__(work, socket, env)
        self._keys = None

    def display_config(self, method, *args):
        return self.run("gdbus", "call", "--session", "--dest", "org.gnome.Mutter.DisplayConfig",
                        "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method",
                        f"org.gnome.Mutter.DisplayConfig.{method}", *args)

    def monitors(self):
        """{connector: (x, y, width, height, primary)} of the monitors in use."""
        state = self.display_config("GetCurrentState")
        found = {}
        for x, y, primary, connectors in re.findall(r"\((-?\d+), (-?\d+), [\d.]+, (?:uint32 )?\d+, (true|false), "
                                                    r"\[((?:\('[^']*', '[^']*', '[^']*', '[^']*'\)(?:, )?)+)\]", state):
            connector = re.match(r"\('([^']*)'", connectors).group(1)
            mode = re.search(r"\(\('" + re.escape(connector) + r"'[^\]]*?\[\('[^']*', (\d+), (\d+),", state)
            found[connector] = (int(x), int(y), int(mode.group(1)), int(mode.group(2)), primary == "true")
        return found

    def lay_out(self, layout):
        """Lays monitors out as the desktop's display panel does: `layout` is
        [(connector, x, primary)]; a monitor left out is switched off."""
        state = self.display_config("GetCurrentState")
        serial = re.match(r"\(uint32 (\d+),", state).group(1)
        modes = dict(re.findall(r"\(\('([^']+)', '[^']*', '[^']*', '[^']*'\), \[\('([^']+)'", state))
        logical = [f"({x}, 0, 1.0, uint32 0, {str(primary).lower()}, [('{connector}', '{modes[connector]}', @a{{sv}} {{}})])"
                   for connector, x, primary in layout]
        self.display_config("ApplyMonitorsConfig", serial, "1", f"[{', '.join(logical)}]", "{}")
        want = sorted((connector, x) for connector, x, _ in layout)
        if not wait_for(lambda: sorted((c, m[0]) for c, m in self.monitors().items()) == want, 20, 0.2):
            raise RuntimeError(f"mutter's monitors laid out as {want} (seen {self.monitors()})")

    def _press(self, steps):
        if self._keys is None:
            self._keys = subprocess.Popen(_as_session_user([sys.executable, "-c", _MUTTER_KEYS]), env=self.env,
                                          cwd=self.work, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                          start_new_session=True)
            self._processes.append(self._keys)
            if self._keys.stdout.readline().strip() != "ready":
                raise RuntimeError("mutter's RemoteDesktop session did not start")
            # The first key of a session is lost: a harmless one goes first.
            steps = ["down 42", "up 42", "sleep 150"] + steps
        for step in steps:
            self._keys.stdin.write(step + "\n")
            self._keys.stdin.flush()
            if self._keys.stdout.readline().strip() != "ok":
                raise RuntimeError(f"mutter did not take the key step {step!r}")

    def key(self, *keys):
        steps = []
        for key in keys:
            names = key.split("+")
            steps += [f"down {_EVDEV[name]}" for name in names]
            steps += [f"up {_EVDEV[name]}" for name in reversed(names)]
            steps.append("sleep 30")
        self._press(steps)

    def hold(self, key, seconds):
        self._press([f"down {_EVDEV[key]}", f"sleep {int(seconds * 1000)}", f"up {_EVDEV[key]}"])


@contextlib.contextmanager
def mutter_wayland(sizes, services=None, timeout=60):
    """mutter headless as a Wayland compositor without X, a virtual monitor
    per size (Meta-0, Meta-1...), on a private session bus that starts only
    `services` ({bus name: [program, arguments...]}, "{work}" in an argument
    standing for the session's folder; the bus runs a copy of the program
    in that folder), as the session's user."""
    work, runtime = _session_folders("tessaran-mutter-")
    env = _wayland_env(work, runtime, "wayland-mutter")
    services = {name: " ".join([_session_copy(work, program), *(a.replace("{work}", work) for a in arguments)])
                for name, (program, *arguments) in (services or {}).items()}
    bus_config = private_bus_config(os.path.join(work, "bus"), services)
    _give_to_session_user(work)
    monitors = [arg for w, h in sizes for arg in ("--virtual-monitor", f"{w}x{h}")]
    session = Mutter(work, "wayland-mutter", env)
    with _running(session):
        session.serve(["mutter", "--headless", "--wayland", "--no-x11", "--wayland-display=wayland-mutter",
                       *monitors], "mutter.log", bus_config=bus_config)

        def up():
            if not os.path.exists(os.path.join(runtime, "wayland-mutter")) or not session.bus_known():
                return False
            return len(session.monitors()) == len(sizes)

        session.wait_up(up, timeout, f"mutter with {len(sizes)} monitors")
        yield session
# --- sound ---------------------------------------------------------------------


class Recording:
    """The null sink's monitor as parec hands it over, mono, 16 bit, 48 kHz,
    each sample placed on the monotonic clock.

    A chunk arrives after its last sample was played, never before, so the
    earliest arrival less the samples before it gives the time of sample 0;
    the server's clock is the same monotonic clock. The null sink mixes a
    few milliseconds ahead, so onsets may show that much before their time.
    """

    RATE = 48000

    def __init__(self, pulse, sink):
        self._process = subprocess.Popen(
            ["parec", "-d", f"{sink}.monitor", "--raw", "--format=s16le", f"--rate={self.RATE}",
             "--channels=1", "--latency-msec=5"],
            env=pulse.client_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0,
            start_new_session=True)
        self._lock = threading.Lock()
        self._data = array.array("h")
        self._zero = None  # the time of sample 0, the earliest seen
        self._first = None
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        while True:
            chunk = self._process.stdout.read(4096)
            now = time.monotonic()
            if not chunk:
                return
            with self._lock:
                self._data.frombytes(chunk[:len(chunk) - len(chunk) % 2])
                zero = now - len(self._data) / self.RATE
                self._zero = zero if self._zero is None else min(self._zero, zero)
                self._first = self._first or now

    def steady(self, timeout=10):
        """Waits until samples come as fast as they are played: a new null
        sink hands over nothing for up to two seconds, then catches up."""
        def flowing():
            with self._lock:
                if self._first is None:
                    return False
                since = time.monotonic() - self._first
                return since >= 0.5 and len(self._data) / self.RATE >= since - 0.1
        return wait_for(flowing, timeout)

    def stop(self):
        _kill(self._process)

    def _index(self, when):
        return max(0, round((when - self._zero) * self.RATE))

    def wait_until(self, when, timeout=5):
        """Waits until the recording reaches the monotonic time `when`."""
        def reached():
            with self._lock:
                return self._zero is not None and self._zero + len(self._data) / self.RATE >= when
        return wait_for(reached, timeout, 0.02)

    def level(self, start, end, frame=0.005):
        """The loudest sample of each `frame` seconds from `start` to `end`."""
        with self._lock:
            first, last = self._index(start), min(self._index(end), len(self._data))
            step = round(frame * self.RATE)
            return [max(map(abs, self._data[i:i + step]), default=0) for i in range(first, last, step)]

    def onset(self, after, before, threshold=2000):
        """The time of the first sample from `after` to `before` louder than
        `threshold`, or None."""
        with self._lock:
            first, last = self._index(after), min(self._index(before), len(self._data))
            for i in range(first, last):
                if abs(self._data[i]) >= threshold:
                    return self._zero + i / self.RATE
        return None

    def tone(self, at, candidates, length=0.03):
        """Which of the frequencies `candidates` is strongest in the `length`
        seconds from `at` (Goertzel's filter for each)."""
        with self._lock:
            start = self._index(at)
            samples = self._data[start:start + round(length * self.RATE)]
        best, strongest = None, -1.0
        for frequency in candidates:
            coefficient = 2 * math.cos(2 * math.pi * frequency / self.RATE)
            s1 = s2 = 0.0
            for sample in samples:
                s1, s2 = sample + coefficient * s1 - s2, s1
            power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
            if power > strongest:
                best, strongest = frequency, power
        return best


class Pulse:
    """A PulseAudio server of the case's own: its socket, a null sink named
    `sink` to record from, and the environment a client needs to use it
    (client_env; env adds the rest a program started on a Display needs)."""

    def __init__(self, socket, client_conf, sink):
        self.sink = sink
        self.client_env = dict(os.environ, PULSE_SERVER=f"unix:{socket}", PULSE_CLIENTCONFIG=client_conf)
        self.env = {"PULSE_SERVER": f"unix:{socket}", "PULSE_CLIENTCONFIG": client_conf}

    def run(self, *command):
        return subprocess.run(command, env=self.client_env, capture_output=True, text=True, timeout=20).stdout

    def streams(self, pid):
        """How many playback streams the process `pid` has open on the server."""
        out = self.run("pactl", "list", "sink-inputs")
        return len(re.findall(rf'application\.process\.id = "{pid}"', out))

    @contextlib.contextmanager
    def record(self):
        recording = Recording(self, self.sink)
        try:
            yield recording
        finally:
            recording.stop()


_AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
_ATSPI_ROOT = "/org/a11y/atspi/accessible/root"


class Accessibility:
    """The accessibility bus of a private session bus, as a desktop session
    has them. A program started with `env` shows its windows there, each
    widget with its role and its text as a screen reader reads it: the words
    of a box read from the program, not guessed from pixels."""

    def __init__(self, session_address, address):
        from gi.repository import Gio  # python3-gi, only for the cases that read words
        self.env = {"DBUS_SESSION_BUS_ADDRESS": session_address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
        self._bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

    def _call(self, dest, path, interface, method, args, reply):
        from gi.repository import Gio, GLib
        return self._bus.call_sync(dest, path, interface, method, args, GLib.VariantType.new(reply),
                                   Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def _node(self, dest, path, depth, out):
        from gi.repository import GLib
        name = self._call(dest, path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), "(v)")[0]
        role = self._call(dest, path, "org.a11y.atspi.Accessible", "GetRoleName", None, "(s)")[0]
        out.append((role, name))
        # The registry lists the programs again under its desktop: walked once, from each program.
        if depth < 30 and role != "desktop frame":
            for child in self._call(dest, path, "org.a11y.atspi.Accessible", "GetChildren", None, "(a(so))")[0]:
                self._node(*child, depth + 1, out)

    def texts(self):
        """[(role, text)] of every widget of every program on the bus, each
        window before its widgets: ("label", "The backdrop picture ..."),
        ("push button", "OK")..."""
        from gi.repository import GLib
        out = []
        names = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                           None, "(as)")[0]
        for name in names:
            if not name.startswith(":"):
                continue
            try:
                self._node(name, _ATSPI_ROOT, 0, out)
            except GLib.Error:
                pass  # a connection that shows nothing: the registry, this reader
        return out


@contextlib.contextmanager
def accessibility(timeout=10):
    """A private session bus with the accessibility bus beside it (at-spi2-core's
    launcher), ended on leaving the block; yields an Accessibility."""
    work = tempfile.mkdtemp(prefix="tessaran-a11y-")
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    processes = []
    try:
        config = private_bus_config(work)
        daemon = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                                   "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        processes.append(daemon)
        session = daemon.stdout.readline().decode().strip()
        if not session:
            raise Fatal("dbus-daemon gave no address")
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=session, XDG_RUNTIME_DIR=runtime, HOME=work)
        log = open(os.path.join(work, "launcher.log"), "wb")
        processes.append(subprocess.Popen([_AT_SPI_BUS_LAUNCHER, "--launch-immediately"], env=env, stdout=log,
                                          stderr=subprocess.STDOUT, start_new_session=True))
        log.close()

        def address():
            done = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                   "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"], env=env,
                                  capture_output=True, text=True, timeout=10)
            match = re.search(r"'([^']+)'", done.stdout)
            return match.group(1) if done.returncode == 0 and match else None
        found = wait_for(address, timeout, 0.2)
        if not found:
            raise Fatal(f"no accessibility bus from {_AT_SPI_BUS_LAUNCHER} (at-spi2-core) within {timeout} s")
        yield Accessibility(session, found)
    finally:
        for process in reversed(processes):
            _kill(process)
        shutil.rmtree(work, ignore_errors=True)


@contextlib.contextmanager
def pulse(timeout=20):
    """A PulseAudio server on a socket of its own with one null sink, "e2e",
    at 48 kHz, killed on leaving the block.

    PulseAudio will not run as root, so a root caller runs it as nobody, in
    a runtime folder nobody owns; the socket takes clients without a cookie.
    Clients get a configuration that never starts a server by itself.
    """
    work = tempfile.mkdtemp(prefix="tessaran-pulse-")
    os.chmod(work, 0o755)
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    socket = os.path.join(runtime, "native")
    script = os.path.join(work, "server.pa")
    with open(script, "w") as f:
        f.write(f"load-module module-native-protocol-unix socket={socket} auth-anonymous=1\n"
                "load-module module-null-sink sink_name=e2e rate=48000\n"
                "set-default-sink e2e\n")
    client_conf = os.path.join(work, "client.conf")
    with open(client_conf, "w") as f:
        f.write("autospawn = no\n")
    command = ["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1",
               "--use-pid-file=no", "--system=no", "--realtime=no", "--high-priority=no",
               "--log-target=stderr"]
    env = {"HOME": runtime, "XDG_RUNTIME_DIR": runtime, "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.chown(runtime, nobody.pw_uid, nobody.pw_gid)
        command = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups",
                   "--", *command]
    log = open(os.path.join(work, "pulseaudio.log"), "wb")
    server = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    log.close()
    server_pulse = Pulse(socket, client_conf, "e2e")
    try:
        def up():
            if server.poll() is not None:
                with open(os.path.join(work, "pulseaudio.log"), errors="replace") as f:
                    raise RuntimeError(f"pulseaudio exited ({server.returncode}): {f.read()[-800:]}")
            return "e2e" in server_pulse.run("pactl", "list", "short", "sinks")
        if not wait_for(up, timeout, 0.1):
            raise RuntimeError(f"pulseaudio did not come up in {timeout} s")
        yield server_pulse
    finally:
        _kill(server)
        shutil.rmtree(work, ignore_errors=True)
