#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keys held down while both cores are busy with another process: Enter,
Space and Page Down each reveal one field per hold, Alt+Enter switches full
screen once per hold, and two presses 30 ms apart still reveal two fields.
On Xvfb without a window manager, then under openbox."""

import contextlib
import subprocess
import sys
import time

import tessaran_e2e as e2e
from tessaran_e2e import OTHER

SCREEN_W, SCREEN_H = 1280, 1024
HOLDS = 10
# Longer than the repeat delay set below, so each hold repeats a dozen times.
HOLD_S = 0.8
# Four fields an entry: a hold that revealed more than one field shows up as
# the wrong number of bands with text.
DATA = "".join(f"E{i:02d},Dept {i},Name {i},Prize {i}\r\n" for i in range(40))


@contextlib.contextmanager
def busy_cores(count=2):
    """Processes that keep `count` cores busy until the block ends."""
    spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]
    try:
        yield
    finally:
        for spinner in spinners:
            spinner.kill()
            spinner.wait()


def fields_shown(shot, bands):
    """The bands holding anything but backdrop, from the top: [True, True, False, False]."""
    return [shot.count(OTHER, band) > 0 for band in bands]


def expected(revealed):
    """What the stage shows after `revealed` presses: 1 to 4 fields of the current entry."""
    count = (revealed - 1) % 4 + 1
    return [i < count for i in range(4)]


class Stage:
    """The fields revealed so far, and a look at the stage to match."""

    def __init__(self, x, app):
        self.x = x
        self.revealed = 0
        gx, gy, gw, gh = app.geometry()
        self.box = (gx, gy, gx + gw, gy + gh)
        _, self.bands = e2e.stage_bands(gx, gy, gw, gh)

    def matches(self):
        """Waits for the expected fields and checks that no more follow; (held, seen, shot)."""
        want = expected(self.revealed)
        ok, shot = self.x.wait_shot(lambda s: fields_shown(s, self.bands) == want, 5, box=self.box)
        if ok:
            # A repeat taken for a press would be queued right behind; give
            # the busy program time to show it.
            time.sleep(0.3)
            shot = self.x.shot(self.box)
            ok = fields_shown(shot, self.bands) == want
        return ok, fields_shown(shot, self.bands), shot

    def resync(self):
        """Takes the count up from what the stage shows, so one fault is reported once."""
        _, shot = self.x.settled(self.box)
        self.revealed = sum(fields_shown(shot, self.bands))


def session(t, args, x, where):
    # Repeats start after 250 ms, 30 a second, whatever the server's defaults.
    x.run("xset", "r", "on")
    x.run("xset", "r", "rate", "250", "30")
    app = e2e.start_on_data(t, x, args.binary, where, DATA)
    # Without the menu bar the stage is the whole client area. The pointer
    # stays in the window from here on: without a window manager it is what
    # gives the window the keys.
    window = app.hide_menu_bar()

    with busy_cores():
        stage = Stage(x, app)
        for key, name in (("Return", "Enter"), ("space", "Space"), ("Next", "Page Down")):
            held = 0
            for hold in range(HOLDS):
                app.hold(key, HOLD_S, aim=False)
                stage.revealed += 1
                ok, seen, shot = stage.matches()
                if not ok:
                    # The later holds of this key would only repeat the fault.
                    t.check(False, f"{where}: {name} hold {hold + 1}: fields {seen}, "
                                   f"not {expected(stage.revealed)}", shot)
                    stage.resync()
                    break
                held += 1
            t.check(held == HOLDS, f"{where}: {HOLDS} holds of {name}, one field each")

        # Two presses in quick succession are two presses.
        app.xdotool("keydown", "Return", "sleep", "0.015", "keyup", "Return", "sleep", "0.015",
                    "keydown", "Return", "sleep", "0.015", "keyup", "Return")
        stage.revealed += 2
        ok, seen, shot = stage.matches()
        if not t.check(ok, f"{where}: Enter pressed twice 30 ms apart reveals two fields "
                           f"(fields {seen}, want {expected(stage.revealed)})", shot):
            stage.resync()

        screen = (0, 0, SCREEN_W, SCREEN_H)
        switched = 0
        for hold in range(HOLDS):
            want = screen if hold % 2 == 0 else window
            app.hold("alt+Return", HOLD_S, aim=False)
            seen = app.wait_geometry(want, 5)
            if seen == want:
                time.sleep(0.3)
                seen = app.geometry()
            if seen != want:
                t.check(False, f"{where}: Alt+Enter hold {hold + 1}: window at {seen}, not {want}")
                break
            switched += 1
        t.check(switched == HOLDS, f"{where}: {HOLDS} holds of Alt+Enter, one switch each")
    app.kill()


def run(t, args):
    started = time.monotonic()
    with e2e.xvfb(SCREEN_W, SCREEN_H) as x:
        session(t, args, x, "Xvfb")
    with e2e.xvfb(SCREEN_W, SCREEN_H) as x:
        x.window_manager()
        session(t, args, x, "openbox")
    t.note(f"took {time.monotonic() - started:.0f} s")


if __name__ == "__main__":
    e2e.main(run)
