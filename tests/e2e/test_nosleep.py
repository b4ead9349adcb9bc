#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Full screen keeps the display awake, for real.

The X server's screen saver is set to two seconds, and a private session bus
runs a stand-in screen saver service that prints the calls it gets
(TESSARAN_SCREENSAVER_STANDIN names it). Windowed, the saver comes on; full
screen, it stays off and the session's idle inhibition is taken; full screen
off, the inhibition is given back and the saver comes on again; quitting
while full screen gives the inhibition back; a program killed while full
screen leaves no suspended saver behind.
"""

import os
import select
import signal
import subprocess
import time

import tessaran_e2e as e2e

SAVER_SECONDS = 2
WAIT = SAVER_SECONDS + 2  # past the saver's timeout, with room to spare


class SessionBus:
    """A private dbus-daemon and the stand-in service on it."""

    def __init__(self, work):
        # The program calls the desktop portal, which the machine's own bus
        # configuration would start: this bus starts none of its services.
        config = e2e.private_bus_config(work)
        self.daemon = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                                        "--print-address=1"], stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
        self.address = self.daemon.stdout.readline().decode().strip()
        if not self.address:
            raise e2e.Fatal("dbus-daemon gave no address")
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.standin = subprocess.Popen([os.environ["TESSARAN_SCREENSAVER_STANDIN"]], env=env,
                                        stdout=subprocess.PIPE, start_new_session=True)
        self._buffer = b""
        if self.calls(1, 10) != ["ready"]:
            raise e2e.Fatal("the stand-in screen saver service did not start")

    def calls(self, count, timeout=5):
        """The calls seen since the last look, once `count` came or time ran out."""
        pipe = self.standin.stdout.fileno()
        deadline = time.monotonic() + timeout
        while self._buffer.count(b"\n") < count:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([pipe], [], [], remaining)[0]:
                break
            chunk = os.read(pipe, 4096)
            if not chunk:
                break
            self._buffer += chunk
        done, _, self._buffer = self._buffer.rpartition(b"\n")
        return done.decode().split("\n") if done else []

    def close(self):
        for process in (self.standin, self.daemon):
            e2e._kill(process)


def cookie(call):
    """"Inhibit tessaran|reason 7001" -> "7001"."""
    return call.rsplit(" ", 1)[-1]


def run(t, args):
    with e2e.xvfb(1280, 1024) as x:
        bus = SessionBus(t.work_dir())
        try:
            x.run("xset", "s", str(SAVER_SECONDS), "0")
            data = t.work_dir("run")
            with open(os.path.join(data, "data.csv"), "wb") as f:
                f.write("A001,開発部,佐藤花子,特別賞\r\n".encode("cp932"))
            env = {"DBUS_SESSION_BUS_ADDRESS": bus.address}

            app = x.start(args.binary, cwd=data, env=env)
            app.window(name="^Tessaran$")
            time.sleep(WAIT)
            t.check(x.screen_saver()[0] == "on", f"windowed: the screen saver comes on {x.screen_saver()}")

            app.key("alt+Return")
            on = bus.calls(1)
            t.check(len(on) == 1 and on[0].startswith("Inhibit "), f"full screen: one Inhibit {on}")
            for seconds in (WAIT, 2 * WAIT):
                time.sleep(WAIT)
                t.check(x.screen_saver()[0] == "off",
                        f"full screen: the screen saver still off after {seconds} s {x.screen_saver()}")

            app.key("alt+Return")
            off = bus.calls(1)
            t.check(on[:1] and off == [f"UnInhibit {cookie(on[0])}"], f"full screen off: UnInhibit with that cookie {off}")
            time.sleep(WAIT)
            t.check(x.screen_saver()[0] == "on", f"full screen off: the screen saver comes on again {x.screen_saver()}")

            app.key("alt+Return")
            on = bus.calls(1)
            t.check(len(on) == 1, f"full screen again: Inhibit {on}")
            app.key("alt+F4")
            t.check(app.wait_exit(10) == 0, "Alt+F4 quits")
            off = bus.calls(1)
            t.check(on[:1] and off == [f"UnInhibit {cookie(on[0])}"],
                    f"quitting while full screen: UnInhibit with that cookie {off}")
            time.sleep(WAIT)
            t.check(x.screen_saver()[0] == "on", f"after quitting: the screen saver comes on {x.screen_saver()}")

            # Killed while full screen: the server drops the suspension with
            # the connection, so the display is not kept awake for good.
            app = x.start(args.binary, cwd=data, env=env)
            app.window(name="^Tessaran$")
            app.key("alt+Return")
            t.check(len(bus.calls(1)) == 1, "restarted, full screen: Inhibit")
            time.sleep(WAIT)
            t.check(x.screen_saver()[0] == "off", "restarted, full screen: the screen saver stays off")
            app.process.send_signal(signal.SIGKILL)
            app.wait_exit()
            time.sleep(WAIT)
            t.check(x.screen_saver()[0] == "on", f"killed while full screen: the screen saver comes on {x.screen_saver()}")
        finally:
            bus.close()


if __name__ == "__main__":
    e2e.main(run)
