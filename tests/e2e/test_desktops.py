#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Full screen on a projector and back, on the window managers of the common
desktops and on bare X: the window moved onto the projector, Alt+Enter fills
it exactly, Alt+Enter puts the window back at its exact place, twice; the
same on the laptop's screen; then, where the server lets a monitor go, the
projector pulled under a full-screen stage, which then fills the screen left.

Xorg's dummy driver gives the projector (1024 × 768, left, at 0,0) and the
laptop's screen (1280 × 1024, right, primary) as real outputs, with openbox,
xfwm4 and kwin_x11 on it, or with no window manager. mutter runs as a headless
Wayland session with two virtual monitors laid out the same way through its
display settings, and the program on its Xwayland, whose root window has no
picture: there only geometry is checked.
"""

import contextlib
import re

import tessaran_e2e as e2e
from test_projector import MENU, backdrop_fills, box, data_folder

PROJECTOR_SIZE = (1024, 768)
LAPTOP_SIZE = (1280, 1024)
# Generous for a machine whose cores are busy with something else; each
# wait ends as soon as its condition holds.
SWITCH = 20


@contextlib.contextmanager
def xorg(window_manager):
    with e2e.xorg_dummy((PROJECTOR_SIZE, LAPTOP_SIZE), primary=1) as x:
        if window_manager:
            x.window_manager(window_manager)

        def pull():
            x.run("xrandr", "--output", "DUMMY0", "--off")

        yield x, pull, True


@contextlib.contextmanager
def mutter():
    with e2e.mutter((LAPTOP_SIZE, PROJECTOR_SIZE)) as x:
        # As on the Xorg desktops: the projector left, the laptop's screen primary.
        lay_out_mutter(x, [(PROJECTOR_SIZE, 0, False), (LAPTOP_SIZE, PROJECTOR_SIZE[0], True)])
        yield x, lambda: lay_out_mutter(x, [(LAPTOP_SIZE, 0, True)]), False


def lay_out_mutter(x, layout):
    """Lays mutter's monitors out side by side through its display settings,
    as the desktop's display panel does: `layout` is [(size, left, primary)];
    a monitor left out is switched off. Waits until Xwayland shows it."""
    call = ["gdbus", "call", "--address", x.session_bus, "--dest", "org.gnome.Mutter.DisplayConfig",
            "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method"]
    state = x.run(*call, "org.gnome.Mutter.DisplayConfig.GetCurrentState")
    serial = re.match(r"\(uint32 (\d+),", state).group(1)
    # Each virtual monitor has one mode: its connector and mode by size.
    modes = {(int(w), int(h)): (connector, mode) for connector, mode, w, h in
             re.findall(r"\(\('([^']+)', '[^']*', '[^']*', '[^']*'\), \[\('([^']+)', (\d+), (\d+),", state)}
    logical = []
    for size, left, primary in layout:
        connector, mode = modes[size]
        logical.append(f"({left}, 0, 1.0, uint32 0, {str(primary).lower()}, "
                       f"[('{connector}', '{mode}', @a{{sv}} {{}})])")
    x.run(*call, "org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig", serial, "1",
          f"[{', '.join(logical)}]", "{}")
    want = sorted((left, 0, w, h) for (w, h), left, _ in layout)
    if not e2e.wait_for(lambda: sorted(m[1:5] for m in x.monitors()) == want, SWITCH):
        raise RuntimeError(f"mutter's monitors laid out as {want} (seen {x.monitors()})")


DESKTOPS = [
    ("bare X", lambda: xorg(None)),
    ("openbox", lambda: xorg("openbox")),
    ("xfwm4", lambda: xorg("xfwm4")),
    ("kwin_x11", lambda: xorg("kwin_x11")),
    ("mutter", mutter),
]


def monitor(x, size):
    """(x, y, w, h) of the monitor of this size."""
    for _, mx, my, mw, mh, _ in x.monitors():
        if (mw, mh) == size:
            return (mx, my, mw, mh)
    raise RuntimeError(f"no {size[0]} × {size[1]} monitor among {x.monitors()}")


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def stage_fills(x, rect):
    """Waits for the stage's bare backdrop to fill `rect` below the menu bar."""
    sx, sy, sw, sh = rect
    stage = (sx, sy + MENU, sw, sh - MENU)
    return x.wait_shot(lambda s: backdrop_fills(s, stage), SWITCH, box(rect))


def move_onto(t, app, label, area):
    """Moves the window to 100, 100 on `area`; returns its geometry there.

    Waits for that very place: the window may already be on `area`, and a
    window manager may take a moment to carry the move out.
    """
    target = (area[0] + 100, area[1] + 100)
    app.move(*target)
    placed = e2e.wait_for(lambda: (g := app.geometry()) and g[:2] == target and g, SWITCH)
    if not placed:
        t.fatal(f"{label}: the window moved to {target} on the {area[2]} × {area[3]} monitor "
                f"(seen {app.geometry()})")
    return placed


def there_and_back(t, x, app, label, area, pictures):
    """Moves the window onto `area`, then full screen and back twice."""
    placed = move_onto(t, app, label, area)
    for round in ("", " again"):
        app.key("alt+Return")
        seen = app.wait_geometry(area, SWITCH)
        t.require(seen == area, f"{label}: Alt+Enter{round} fills the monitor {area} exactly (seen {seen})")
        if pictures:
            ok, shot = stage_fills(x, area)
            t.check(ok, f"{label}: the stage covers that monitor", shot)
        app.key("alt+Return")
        seen = app.wait_geometry(placed, SWITCH)
        t.check(seen == placed, f"{label}: Alt+Enter{round} puts the window back at {placed} (seen {seen})")
    return placed


def desktop(t, args, label, setup):
    with setup() as (x, pull, pictures):
        projector, laptop = monitor(x, PROJECTOR_SIZE), monitor(x, LAPTOP_SIZE)
        app = x.start(args.binary, cwd=data_folder(t, label.replace(" ", "-")))
        app.window(name="^Tessaran$")
        there_and_back(t, x, app, f"{label}, projector", projector, pictures)
        there_and_back(t, x, app, f"{label}, laptop", laptop, pictures)

        placed = move_onto(t, app, label, projector)
        app.key("alt+Return")
        seen = app.wait_geometry(projector, SWITCH)
        if seen != projector:
            t.fatal(f"{label}: full screen on the projector before pulling it (seen {seen})")
        pull()
        left = e2e.wait_for(lambda: len(x.monitors()) == 1 and x.monitors(), SWITCH)
        if not left:
            t.fatal(f"{label}: the projector is switched off ({x.monitors()})")
        remaining = left[0][1:5]
        seen = app.wait_geometry(remaining, SWITCH)
        t.check(seen == remaining, f"{label}: projector pulled: the stage fills the screen left, "
                f"{remaining} (seen {seen})")
        if pictures and seen == remaining:
            ok, shot = stage_fills(x, remaining)
            t.check(ok, f"{label}: the stage covers the screen left", shot)

        # Its old place may be gone with the projector: it comes back at its
        # size, wholly on the screen left.
        app.key("alt+Return")
        back = e2e.wait_for(lambda: (g := app.geometry()) and g[2:] == placed[2:] and inside(g, remaining) and g,
                            SWITCH)
        t.check(bool(back), f"{label}: Alt+Enter after the pull: the window at its size {placed[2:]} on the "
                f"screen left (seen {app.geometry()})")
        t.check(app.alive, f"{label}: the program is still running")


def each_desktop(t, case):
    """Runs case(label, setup) on each desktop TESSARAN_E2E_ONLY leaves in;
    a desktop that cannot be set up fails alone."""
    e2e.run_each(t, [(label, lambda label=label, setup=setup: case(label, setup)) for label, setup in DESKTOPS])


def run(t, args):
    each_desktop(t, lambda label, setup: desktop(t, args, label, setup))


if __name__ == "__main__":
    e2e.main(run)
