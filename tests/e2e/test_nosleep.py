#!/usr/bin/env python3
"""Full screen keeps the display awake, for real.

On a private Xvfb server whose screen saver is set to two seconds, and a
private session bus (run this under dbus-run-session) with a stand-in screen
saver service: windowed, the saver comes on; full screen, it stays off and
the session's idle inhibition is taken; full screen off, the inhibition is
given back and the saver comes on again; quitting while full screen gives
the inhibition back; a killed program leaves no saver suspended behind.

Usage: test_nosleep.py path/to/tessaran path/to/screensaver_standin
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SAVER_SECONDS = 2
WAIT = SAVER_SECONDS + 2  # past the saver's timeout, with room to spare
SCREEN_OFF, SCREEN_ON = 0, 1

failures = 0


def check(ok, what):
    global failures
    print(("PASS: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures += 1


class SaverInfo(ctypes.Structure):
    _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong), ("event_mask", ctypes.c_ulong)]


class Saver:
    """XScreenSaverQueryInfo on the test's own connection to the server."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xss = ctypes.CDLL("libXss.so.1")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xss.XScreenSaverAllocInfo.restype = ctypes.POINTER(SaverInfo)
        self.xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(SaverInfo)]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.info = self.xss.XScreenSaverAllocInfo()

    def state(self):
        if not self.xss.XScreenSaverQueryInfo(self.dpy, self.x.XDefaultRootWindow(self.dpy), self.info):
            raise RuntimeError("no MIT-SCREEN-SAVER extension")
        return self.info.contents.state

    def close(self):
        self.x.XCloseDisplay(self.dpy)


def start_xvfb(work):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp",
                             "-screen", "0", "1280x1024x24"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb gave no display number")
    return xvfb, ":" + number


class StandIn:
    """The stand-in screen saver service; its calls come as lines on stdout."""

    def __init__(self, path):
        self.process = subprocess.Popen([path], stdout=subprocess.PIPE)
        self.fd = self.process.stdout.fileno()
        os.set_blocking(self.fd, False)
        self.buffer = ""
        if self.lines(1, 10) != ["ready"]:
            raise RuntimeError("stand-in service did not start")

    def lines(self, count, seconds):
        """The calls seen, once `count` came or `seconds` passed."""
        deadline = time.monotonic() + seconds
        while self.buffer.count("\n") < count and time.monotonic() < deadline:
            try:
                chunk = os.read(self.fd, 4096)
            except BlockingIOError:
                chunk = b""
            if chunk:
                self.buffer += chunk.decode()
            else:
                time.sleep(0.05)
        done, _, self.buffer = self.buffer.rpartition("\n")
        return done.split("\n") if done else []

    def stop(self):
        self.process.kill()
        self.process.wait()


def cookie(line):
    return line.rsplit(" ", 1)[-1]


def main():
    app, standin_path = (os.path.abspath(p) for p in sys.argv[1:3])
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("FAIL: no session bus; run under dbus-run-session")
        return 1
    missing = [tool for tool in ("Xvfb", "xdotool", "xset") if shutil.which(tool) is None]
    if missing:
        print("FAIL: missing tools: " + " ".join(missing))
        return 1

    work = tempfile.mkdtemp(prefix="tessaran-nosleep.")
    xvfb = standin = program = saver = None
    try:
        xvfb, display = start_xvfb(work)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=work)
        env.pop("WAYLAND_DISPLAY", None)
        subprocess.run(["xset", "s", str(SAVER_SECONDS), "0"], env=env, check=True)
        saver = Saver(display)
        standin = StandIn(standin_path)

        def run_program():
            with open(os.path.join(work, "data.csv"), "wb") as data:
                data.write("A001,開発部,佐藤花子,特別賞\r\n".encode("cp932"))
            log = open(os.path.join(work, "app.log"), "a")
            process = subprocess.Popen([app], cwd=work, env=env, stdout=log, stderr=log)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tessaran$"],
                                       env=env, capture_output=True, text=True).stdout.split()
                if found:
                    return process, found[0]
                if process.poll() is not None:
                    break
                time.sleep(0.1)
            raise RuntimeError("no Tessaran window")

        def key(window, keys):
            # No window manager: keys go to the window under the pointer.
            subprocess.run(["xdotool", "mousemove", "--window", window, "100", "100"], env=env, check=True)
            subprocess.run(["xdotool", "key", keys], env=env, check=True)

        program, window = run_program()

        time.sleep(WAIT)
        check(saver.state() == SCREEN_ON, "windowed: the screen saver comes on")

        key(window, "alt+Return")
        calls = standin.lines(1, 5)
        check(len(calls) == 1 and calls[0].startswith("Inhibit "), "full screen: one Inhibit (%s)" % calls)
        time.sleep(WAIT)
        check(saver.state() == SCREEN_OFF, "full screen: the screen saver stays off past its timeout")
        time.sleep(WAIT)
        check(saver.state() == SCREEN_OFF, "full screen: and still off after twice that")

        key(window, "alt+Return")
        released = standin.lines(1, 5)
        check(calls[:1] and released == ["UnInhibit " + cookie(calls[0])],
              "full screen off: UnInhibit with that cookie (%s)" % released)
        time.sleep(WAIT)
        check(saver.state() == SCREEN_ON, "full screen off: the screen saver comes on again")

        key(window, "alt+Return")
        calls = standin.lines(1, 5)
        check(len(calls) == 1 and calls[0].startswith("Inhibit "), "full screen again: Inhibit (%s)" % calls)
        key(window, "alt+F4")
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            pass
        check(program.poll() is not None, "Alt+F4 quits")
        released = standin.lines(1, 5)
        check(calls[:1] and released == ["UnInhibit " + cookie(calls[0])],
              "quitting while full screen: UnInhibit with that cookie (%s)" % released)
        time.sleep(WAIT)
        check(saver.state() == SCREEN_ON, "after quitting: the screen saver comes on")

        # A program that dies while full screen leaves no suspension behind:
        # the server drops it with the connection.
        program, window = run_program()
        key(window, "alt+Return")
        check(len(standin.lines(1, 5)) == 1, "restarted, full screen: Inhibit")
        time.sleep(WAIT)
        check(saver.state() == SCREEN_OFF, "restarted, full screen: the screen saver stays off")
        program.send_signal(signal.SIGKILL)
        program.wait()
        time.sleep(WAIT)
        check(saver.state() == SCREEN_ON, "killed while full screen: the screen saver comes on")
    except Exception as error:  # noqa: BLE001 - any setup failure is a test failure
        check(False, "stopped: %s" % error)
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        if standin is not None:
            standin.stop()
        if saver is not None:
            saver.close()
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        if failures:
            print("work folder kept: " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("nosleep: %s" % ("%d check(s) FAILED" % failures if failures else "all checks passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
