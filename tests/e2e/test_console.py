#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The presenter's console beside a full-screen stage, on the two-monitor
desktops of test_desktops (Xorg's dummy driver bare and under openbox, xfwm4
and kwin_x11; mutter's headless Wayland for geometry only).

Alt+Enter on the projector opens the console full size on the laptop's
screen; the projector's picture stays pixel for pixel what a run with one
monitor, and so no console, shows; the console marks the fields the audience
has not seen yet before they are revealed; B blanks and brings back the stage
with the console open, B then Enter brings it back without a draw; a key
pressed with the console focused draws on the stage; pulling the projector
closes the console and leaves the stage on the laptop's screen.
"""

import os

import tessaran_e2e as e2e
from test_desktops import LAPTOP_SIZE, PROJECTOR_SIZE, SWITCH, each_desktop, monitor, move_onto
from test_projector import MENU, box, centre

# One entry, so a run on another server draws the same; its fifth field is
# for the console only.
DATA = "No.030,営業推進部,後藤　舞,特別賞　社長賞,ごとう まい\n"
# The console's title is "Tessaran" and more; xdotool matches only ASCII reliably.
CONSOLE = "^Tessaran ."
# The console's colour for a field the audience has not seen yet.
PENDING = e2e.colour(200, 40, 0)
BLACK = e2e.colour(0, 0, 0)


def folder(t, label):
    path = t.work_dir(label.replace(" ", "-"))
    with open(os.path.join(path, "data.csv"), "w", encoding="utf-8") as f:
        f.write(DATA)
    return path


def console_geometry(app):
    window = app.find_window(CONSOLE)
    return app.geometry(window) if window else None


def press(x, key, at):
    """A key with the pointer at `at`: bare X gives it to the window there."""
    x.run("xdotool", "mousemove", str(at[0]), str(at[1]))
    x.run("xdotool", "key", key)


def reference(t, args):
    """The stage on the projector's size with one monitor, so no console:
    the settled picture after each of the four presses."""
    pictures = []
    with e2e.xorg_dummy((PROJECTOR_SIZE,)) as x:
        app = x.start(args.binary, cwd=folder(t, "reference"))
        app.window(name="^Tessaran$")
        screen = (0, 0) + PROJECTOR_SIZE
        app.key("alt+Return")
        t.require(app.wait_geometry(screen, SWITCH) == screen, "one monitor: Alt+Enter fills it")
        t.require(console_geometry(app) is None, "one monitor: no console")
        for _ in range(4):
            press(x, "Return", centre(screen))
            ok, shot = x.settled(box(screen))
            t.require(ok, "one monitor: the stage settles after a press", shot)
            pictures.append(shot)
    return pictures


def pending_rows(shot):
    """Height of the console's area in the colour of fields not seen yet."""
    found = shot.find(PENDING)
    return found.box[3] - found.box[1] if found else 0


def desktop(t, args, label, setup, want):
    with setup() as (x, pull, pictures):
        projector, laptop = monitor(x, PROJECTOR_SIZE), monitor(x, LAPTOP_SIZE)
        app = x.start(args.binary, cwd=folder(t, label))
        app.window(name="^Tessaran$")
        move_onto(t, app, label, projector)
        app.key("alt+Return")
        seen = app.wait_geometry(projector, SWITCH)
        t.require(seen == projector, f"{label}: Alt+Enter fills the projector (seen {seen})")
        shown = e2e.wait_for(lambda: console_geometry(app) == laptop, SWITCH)
        t.require(shown, f"{label}: the console fills the laptop's screen {laptop} (seen {console_geometry(app)})")
        t.check(app.geometry() == projector, f"{label}: the stage still fills the projector (seen {app.geometry()})")

        stage, console = centre(projector), box(laptop)
        # Below the menu bar, which full screen keeps.
        px, py, pw, ph = projector
        below_menu = (px, py + MENU, px + pw, py + ph)
        black = lambda s: s.count(BLACK, below_menu) == pw * (ph - MENU)  # noqa: E731
        if pictures:
            same = lambda n: lambda s: s.same_as(want[n])  # noqa: E731
            for n in range(2):
                press(x, "Return", stage)
                ok, shot = x.settled(box(projector))
                t.check(ok and shot.same_as(want[n]), f"{label}: press {n + 1}: the projector shows what one "
                        "monitor shows", shot)
            _, panel = x.settled(console)
            before = pending_rows(panel)
            t.check(before > 0, f"{label}: fields 3 and 4 are marked unseen on the console before their press",
                    panel)

            press(x, "b", stage)
            ok, shot = x.wait_shot(black, 5, box(projector))
            t.check(ok, f"{label}: B turns the stage black", shot)
            press(x, "b", stage)
            ok, shot = x.wait_shot(same(1), 5, box(projector))
            t.check(ok, f"{label}: B again brings it back as it was", shot)
            press(x, "b", stage)
            x.wait_shot(black, 5, box(projector))
            press(x, "Return", stage)
            ok, shot = x.settled(box(projector))
            t.check(ok and shot.same_as(want[1]), f"{label}: B then Enter brings it back without a draw", shot)

            # Focus on the console as the presenter would: a click on its
            # stage picture, which does nothing else.
            x.run("xdotool", "mousemove", str(laptop[0] + laptop[2] // 4), str(laptop[1] + laptop[3] // 5),
                  "click", "1")
            x.run("xdotool", "key", "Return")
            ok, shot = x.wait_shot(same(2), SWITCH, box(projector))
            t.check(ok, f"{label}: Enter with the console focused reveals field 3 on the stage", shot)
            _, panel = x.settled(console)
            after = pending_rows(panel)
            t.check(0 < after < before, f"{label}: the console marks only field 4 unseen now "
                    f"({after} px of marks, {before} before)", panel)
            x.run("xdotool", "key", "space")
            ok, shot = x.wait_shot(same(3), SWITCH, box(projector))
            t.check(ok, f"{label}: and field 4, pixel for pixel as with one monitor", shot)

        pull()
        left = e2e.wait_for(lambda: len(x.monitors()) == 1 and x.monitors(), SWITCH)
        t.require(left, f"{label}: the projector is switched off ({x.monitors()})")
        remaining = left[0][1:5]
        gone = e2e.wait_for(lambda: console_geometry(app) is None, SWITCH)
        t.check(gone, f"{label}: projector pulled: the console closes")
        seen = app.wait_geometry(remaining, SWITCH)
        t.check(seen == remaining, f"{label}: the stage fills the screen left, {remaining} (seen {seen})")
        t.check(app.alive, f"{label}: the program is still running")


def run(t, args):
    try:
        want = reference(t, args)
    except e2e.Fatal:
        return
    each_desktop(t, lambda label, setup: desktop(t, args, label, setup, want))


if __name__ == "__main__":
    e2e.main(run)
