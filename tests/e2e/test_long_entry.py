#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A list of names pasted into one row of the data file, an easy mistake:
one entry of 100,000 fields, drawn full screen on the projector with the
presenter's console open on the laptop's screen (Xorg's dummy driver, bare
X). The first press shows its first field, fade included, and the next press
answers, each within 100 ms of the same presses on an entry of ten names.

The presses are timed from outside, as the audience would time them: from
the key to the projector's last change (the fade's end) for the first press,
and to its first change for the next. Each is the fastest of a few rounds,
each round a fresh start of the program, so a busy moment of the machine
(another program's build, say) weighs on neither side; both are told in the
log.
"""

import os
import time

import tessaran_e2e as e2e
from test_desktops import LAPTOP_SIZE, PROJECTOR_SIZE, SWITCH, monitor, move_onto
from test_projector import box, centre

CONSOLE = "^Tessaran ."
ROUNDS = 5
MARGIN = 0.100
# Longer than a fade step (100 or 250 ms): the picture has stopped changing.
QUIET = 0.6


def names(count):
    return ",".join(f"氏名{i:06d}" for i in range(1, count + 1)) + "\n"


def changes(x, area, start, until):
    """Shots of `area` until `until(times)` says enough; the times after
    `start` at which the picture changed."""
    last = x.shot(area)
    times = []
    deadline = time.monotonic() + 60
    while not until(times) and time.monotonic() < deadline:
        time.sleep(0.01)  # leaves the program the core it needs
        shot = x.shot(area)
        now = time.monotonic()
        if not shot.same_as(last):
            times.append(now - start)
            last = shot
        elif times and now - start - times[-1] >= QUIET:
            times.append(None)  # settled
    return [t for t in times if t is not None]


def settled(times):
    return bool(times) and times[-1] is None


def round_of(t, x, args, folder, label):
    """One start of the program on `folder`; (first press, next press) in seconds."""
    projector, laptop = monitor(x, PROJECTOR_SIZE), monitor(x, LAPTOP_SIZE)
    app = x.start(args.binary, cwd=folder)
    try:
        app.window(name="^Tessaran$")
        move_onto(t, app, label, projector)
        app.key("alt+Return")
        t.require(app.wait_geometry(projector, SWITCH) == projector, f"{label}: Alt+Enter fills the projector")
        shown = e2e.wait_for(lambda: (w := app.find_window(CONSOLE)) and app.geometry(w) == laptop, SWITCH)
        t.require(shown, f"{label}: the console fills the laptop's screen")
        area = box(projector)
        x.run("xdotool", "mousemove", *map(str, centre(projector)))
        x.settled(area)
        x.settled(box(laptop))

        start = time.monotonic()
        x.run("xdotool", "key", "Return")
        first = changes(x, area, start, settled)
        t.require(first, f"{label}: the first press shows something on the projector")

        start = time.monotonic()
        x.run("xdotool", "key", "Return")
        following = changes(x, area, start, bool)
        t.require(following, f"{label}: the next press changes the projector")
        x.settled(area)
        t.check(app.alive, f"{label}: the program is still running")
        return first[-1], following[0]
    finally:
        app.kill()


def run(t, args):
    folders = {}
    for label, count in (("ten names", 10), ("100,000 names", 100_000)):
        folder = t.work_dir(label.replace(" ", "-").replace(",", ""))
        with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
            f.write(names(count))
        folders[label] = folder
    best = {label: [float("inf"), float("inf")] for label in folders}
    with e2e.xorg_dummy((PROJECTOR_SIZE, LAPTOP_SIZE), primary=1) as x:
        for n in range(ROUNDS):
            for label, folder in folders.items():
                first, following = round_of(t, x, args, folder, f"{label}, round {n + 1}")
                t.note(f"{label}, round {n + 1}: the first press shows the field after {first * 1000:.0f} ms, "
                       f"the next press answers after {following * 1000:.0f} ms")
                best[label] = [min(best[label][0], first), min(best[label][1], following)]
    ten, many = best["ten names"], best["100,000 names"]
    for what, i in (("the first press shows the field", 0), ("the next press answers", 1)):
        t.check(many[i] <= ten[i] + MARGIN, f"100,000 names: {what} after {many[i] * 1000:.0f} ms, "
                f"within {MARGIN * 1000:.0f} ms of ten names' {ten[i] * 1000:.0f} ms")


if __name__ == "__main__":
    e2e.main(run)
