#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Choosing the screen the stage goes to: from View > Show On, with the swap
key while full screen, and kept for the next start, on X11 (Xorg's dummy
driver with two outputs, bare and under openbox).

Each desktop: the window starts on the laptop's screen; the projector
chosen from the menu puts the stage full screen there and the console on the
laptop; S swaps them and swaps them back; Alt+Enter puts the window back at
its place. Started again with the same settings, Alt+Enter goes to the
projector kept; started once more with the projector switched off, full
screen goes to the laptop's screen and nothing is said.
"""

import os

import tessaran_e2e as e2e

LAPTOP = (0, 0, 1280, 1024)
PROJECTOR = (1280, 0, 1024, 768)
DATA = "".join(f"No.{n:03},営業部,社員 {n},{n}等\n" for n in range(1, 31))
TITLE = "^Tessaran$"
CONSOLE = "^Tessaran ."  # the console's title
# The Show On submenu's items from its first: the window's own screen, then
# each screen, the separator skipped.
DOWN_TO = {"own": 0, "DUMMY0": 1, "DUMMY1": 2}


def choose(app, item):
    """View > Show On > `item` with the keyboard, as a presenter would, after
    a click into the window: without a window manager nobody else makes it
    the active window, which the menu's keys need."""
    x, y, w, h = app.geometry()
    app.display.run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
    app.key("alt+v")
    app.display.run("xdotool", "key", "o")
    keys = ["Down"] * DOWN_TO[item]
    app.display.run("xdotool", "key", *keys, "Return")


def where(t, app, label, stage, console):
    """Waits for the stage at `stage` and the console at `console` (None: closed)."""
    seen = app.wait_geometry(stage, 10)
    ok = t.check(seen == stage, f"{label}: the stage fills {stage} (seen {seen})")
    found = [None]

    def console_there():
        window = app.find_window(CONSOLE)
        found[0] = window and app.geometry(window)
        return found[0] == console if console else window is None

    e2e.wait_for(console_there, 10, 0.1)
    return t.check(console_there(), f"{label}: the console {'at ' + str(console) if console else 'closed'} "
                   f"(seen {found[0]})") and ok


def x11(t, args, window_manager):
    label = "Xorg dummy" + (" openbox" if window_manager else "")
    with e2e.xorg_dummy(((1280, 1024), (1024, 768))) as x:
        t.require(len(x.monitors()) == 2, f"{label}: two outputs side by side ({x.monitors()})")
        if window_manager:
            x.window_manager()
        folder = t.work_dir(label.replace(" ", "-"))
        with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
            f.write(DATA)
        # One settings folder for every start here: the choice is kept in it.
        config = {"XDG_CONFIG_HOME": t.work_dir(label.replace(" ", "-"), "config")}

        app = x.start(args.binary, cwd=folder, env=config)
        app.window(name=TITLE)
        app.move(100, 100)
        placed = e2e.wait_for(lambda: (g := app.geometry()) and g[0] >= 100 and g[0] < 1280 and g, 10)
        t.require(bool(placed), f"{label}: the window on the laptop's screen ({app.geometry()})")

        choose(app, "DUMMY1")
        where(t, app, f"{label}, the projector from the menu", PROJECTOR, LAPTOP)
        app.key("s")
        where(t, app, f"{label}, S", LAPTOP, PROJECTOR)
        app.key("s")
        where(t, app, f"{label}, S again", PROJECTOR, LAPTOP)
        app.key("F5")
        where(t, app, f"{label}, F5 while full screen changes nothing", PROJECTOR, LAPTOP)
        app.key("alt+Return")
        seen = app.wait_geometry(placed, 10)
        t.check(seen == placed, f"{label}: Alt+Enter puts the window back at {placed} (seen {seen})")
        app.key("alt+F4")
        t.check(app.wait_exit(10) == 0, f"{label}: Alt+F4 quits")

        app = x.start(args.binary, cwd=folder, env=config)
        app.window(name=TITLE)
        app.move(100, 100)
        placed = e2e.wait_for(lambda: (g := app.geometry()) and g[0] >= 100 and g[0] < 1280 and g, 10)
        app.key("alt+Return")
        where(t, app, f"{label}, next start: Alt+Enter goes to the projector kept", PROJECTOR, LAPTOP)
        app.key("alt+Return")
        app.wait_geometry(placed, 10)
        app.key("alt+F4")
        app.wait_exit(10)

        x.run("xrandr", "--output", "DUMMY1", "--off")
        t.require(e2e.wait_for(lambda: len(x.monitors()) == 1, 10), f"{label}: the projector switched off")
        app = x.start(args.binary, cwd=folder, env=config)
        app.window(name=TITLE)
        app.key("shift+F5")
        where(t, app, f"{label}, projector kept but off: Shift+F5 fills the laptop's screen", LAPTOP, None)
        ids = x.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.pid), check=False).split()
        t.check(len(ids) == 1, f"{label}: and nothing is said, no window but the stage ({len(ids)})")
        app.key("alt+F4")
        app.wait_exit(10)


def run(t, args):
    e2e.run_each(t, [
        ("Xorg dummy", lambda: x11(t, args, False)),
        ("Xorg dummy openbox", lambda: x11(t, args, True)),
    ])


if __name__ == "__main__":
    e2e.main(run)
