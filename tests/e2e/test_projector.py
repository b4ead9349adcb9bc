#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program on a laptop-and-projector desktop: full screen on the monitor
the window is on, back to the exact place, the projector pulled under a
full-screen stage (with and without a window manager), the stage picture at
200 % display scale, and the pointer hidden over a full-screen stage.

Two monitors come two ways: RandR monitors laid over one Xvfb screen, and
Xorg's dummy driver with a real second output, switched off and on like a
cable pulled and plugged. The pointer is read with XFixes: the cursor image
the server shows right now.
"""

import os
import time

from PIL import ImageChops

import tessaran_e2e as e2e
from tessaran_e2e import DARK, PURPLE, WHITE

PRIMARY = (0, 0, 1280, 1024)
PROJECTOR = (1280, 0, 1024, 768)
MENU = 40  # below this the window shows the stage, with or without a menu bar

ENTRY = "No.030,営業推進部,後藤　舞,特別賞　社長賞\n"


def box(rect):
    """(x, y, w, h) as the toolkit's (left, top, right, bottom)."""
    x, y, w, h = rect
    return (x, y, x + w, y + h)


def centre(rect):
    return (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)


def data_folder(t, name, text=None):
    folder = t.work_dir(name)
    with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
        f.write(text or "".join(f"No.{n:03},営業部,社員 {n},{n}等\n" for n in range(1, 31)))
    return folder


def backdrop_fills(shot, rect):
    """The bare backdrop at the size of `rect`: its fan in the lower right, white at the upper left."""
    x, y, w, h = rect
    fan = shot.count(PURPLE, (x + w // 2, y + h // 2, x + w, y + h))
    bare = (x + w // 20, y + h // 4, x + w // 20 + w // 3, y + h // 2)
    return fan > 5 * min(w, h) and shot.count(WHITE, bare) == (w // 3) * (h // 4)


def same_picture(a, b):
    return a.image.size == b.image.size and ImageChops.difference(a.image, b.image).getbbox() is None


def first_field(shot, rect):
    """Text where field 0 goes: the upper left of the stage."""
    x, y, w, h = rect
    return shot.count(DARK, (x, y, x + w // 4, y + h // 6)) > 50


class Press:
    """Keys pressed with the pointer at a given place: without a window manager
    they go to the window under it."""

    def __init__(self, x):
        self.x = x

    def __call__(self, key, at):
        self.x.run("xdotool", "mousemove", str(at[0]), str(at[1]))
        self.x.run("xdotool", "key", key)


# --- two monitors ---------------------------------------------------------------


def two_monitors(t, args, x, label, pull, plug):
    press = Press(x)
    app = x.start(args.binary, cwd=data_folder(t, "two-" + label.replace(" ", "-")))
    app.window(name="^Tessaran$")

    # Onto the projector, as the presenter drags it there.
    app.move(1400, 100)
    placed = e2e.wait_for(lambda: (g := app.geometry()) and g[0] >= 1280 and g, 5)
    if not placed:
        t.fatal(f"{label}: window not moved onto the second monitor ({app.geometry()})")
    time.sleep(0.5)

    press("alt+Return", centre(placed))
    seen = app.wait_geometry(PROJECTOR)
    if seen != PROJECTOR:
        t.fatal(f"{label}: Alt+Enter on the second monitor fills it, {PROJECTOR} (seen {seen})")
    t.note(f"{label}: Alt+Enter on the second monitor fills it, {PROJECTOR}")
    press("Return", centre(PROJECTOR))
    _, full = x.settled()
    t.check(first_field(full, PROJECTOR), f"{label}: the drawn entry shows on the projector")
    # The first monitor, where the window came from, now shows the presenter's console.
    console = app.find_window("^Tessaran .")  # the console's title
    t.check(console is not None and app.geometry(console) == PRIMARY,
            f"{label}: the first monitor shows the console ({console and app.geometry(console)})")

    press("alt+Return", centre(PROJECTOR))
    seen = app.wait_geometry(placed)
    t.check(seen == placed, f"{label}: Alt+Enter again puts the window back at {placed} (seen {seen})")

    press("alt+Return", centre(placed))
    seen = app.wait_geometry(PROJECTOR)
    if seen != PROJECTOR:
        t.fatal(f"{label}: full screen on the projector again (seen {seen})")
    _, projected = x.settled(box(PROJECTOR))
    pull()
    seen = app.wait_geometry(PRIMARY)
    t.check(seen == PRIMARY, f"{label}: projector pulled: the stage fills the first monitor (seen {seen})")
    if not app.alive:
        t.fatal(f"{label}: the program died when the projector was pulled")
    # An entry is partly revealed, so the stage follows as on any resize: the
    # picture stays at the top left with white added where the stage grew.
    _, pulled = x.settled(box(PRIMARY))
    w, h = PROJECTOR[2], PROJECTOR[3]
    t.check(same_picture(pulled.crop((0, MENU, w, h)), projected.crop((PROJECTOR[0], MENU, PROJECTOR[0] + w, h))),
            f"{label}: the stage's picture follows onto the first monitor")
    grown = [(w, MENU, PRIMARY[2], PRIMARY[3]), (0, h, w, PRIMARY[3])]
    t.check(all(pulled.count(WHITE, g) == (g[2] - g[0]) * (g[3] - g[1]) for g in grown),
            f"{label}: white where the stage grew")
    for _ in range(4):  # the rest of the entry, then the next one
        press("Return", centre(PRIMARY))
    ok, shot = x.wait_shot(lambda s: backdrop_fills(s, (0, MENU, 1280, 1024 - MENU)) and first_field(s, PRIMARY),
                           5, box(PRIMARY))
    t.check(ok, f"{label}: drawing goes on at the first monitor's size, fan and all", shot)

    plug()
    time.sleep(1)
    seen = app.geometry()
    t.check(seen == PRIMARY, f"{label}: plugging the projector back changes nothing (seen {seen})")

    press("alt+Return", centre(PRIMARY))
    seen = app.wait_geometry(placed)
    t.check(seen == placed, f"{label}: leaving full screen, back on the projector at {placed} (seen {seen})")
    press("alt+Return", centre(placed))
    seen = app.wait_geometry(PROJECTOR)
    t.check(seen == PROJECTOR, f"{label}: full screen fills the projector plugged in again (seen {seen})")
    press("alt+Return", centre(PROJECTOR))
    app.wait_geometry(placed)
    pull()
    back = e2e.wait_for(lambda: (g := app.geometry()) and g[0] >= 0 and g[0] + g[2] <= 1280 and g, 5)
    t.check(bool(back), f"{label}: a window left on the pulled projector comes back onto the first monitor "
            f"(seen {app.geometry()})")
    t.check(app.alive, f"{label}: the program is still running")


def xvfb_monitors(t, args, window_manager=False):
    label = "Xvfb monitors" + (" openbox" if window_manager else "")
    with e2e.xvfb(2304, 1024) as x:
        monitors = x.split_monitors([(1280, 1024), (1024, 768)])
        t.check(len(monitors) == 2, f"{label}: two monitors side by side ({monitors})")
        if window_manager:
            x.window_manager()
        second = "1024/271x768/203+1280+0"
        two_monitors(t, args, x, label,
                     pull=lambda: x.run("xrandr", "--delmonitor", "M1"),
                     plug=lambda: x.run("xrandr", "--setmonitor", "M1", second, "none"))


def xorg_outputs(t, args, window_manager=False):
    label = "Xorg dummy" + (" openbox" if window_manager else "")
    with e2e.xorg_dummy(((1280, 1024), (1024, 768))) as x:
        t.check(len(x.monitors()) == 2, f"{label}: two outputs side by side ({x.monitors()})")
        if window_manager:
            x.window_manager()
        two_monitors(t, args, x, label,
                     pull=lambda: x.run("xrandr", "--output", "DUMMY1", "--off"),
                     plug=lambda: x.run("xrandr", "--output", "DUMMY1", "--mode", "1024x768", "--pos", "1280x0"))


# --- the picture at 200 % ---------------------------------------------------------


def revealed(t, args, dpi):
    """The window's stage and the box each of the entry's four fields changed on it."""
    with e2e.xvfb(1600, 1280) as x:
        if dpi:
            x.xrdb(f"Xft.dpi: {dpi}\n")
        app = x.start(args.binary, cwd=data_folder(t, f"dpi{dpi}", ENTRY))
        app.window(name="^Tessaran$")
        size = app.geometry()
        if dpi == 192:
            t.check(size[2:] == (1308, 1130), f"200 %: the window is 1308 × 1130 device pixels (seen {size[2:]})")
        stage = app.hide_menu_bar()  # the stage is the whole window
        _, before = x.settled(box(stage))
        fields = []
        for _ in range(4):
            app.key("Return")
            _, after = x.settled(box(stage))
            changed = ImageChops.difference(before.image, after.image).getbbox()
            fields.append(changed)
            before = after
        return stage, fields


def scaled_picture(t, args):
    one_stage, one = revealed(t, args, None)
    two_stage, two = revealed(t, args, 192)
    if not (all(one) and all(two)):
        t.fatal(f"200 %: all four fields show at both scales ({one}, {two})")
    fx, fy = two_stage[2] / one_stage[2], two_stage[3] / one_stage[3]
    texts = ENTRY.strip().split(",")
    for field, (a, b) in enumerate(zip(one, two)):
        # The edges of scale 1 scaled up, within its rounding (a pixel at
        # scale 1, two here) and a pixel of glyph hinting at each size.
        # Across, each glyph's advance is rounded to a whole pixel at each
        # size as well: up to half a pixel per character either way.
        want = (a[0] * fx, a[1] * fy, a[2] * fx, a[3] * fy)
        across = 3 + len(texts[field]) / 2
        slack = (across, 3, across, 3)
        t.check(all(abs(got - w) <= d for got, w, d in zip(b, want, slack)),
                f"200 %: field {field} at {b}, where the scale 1 picture puts it at "
                f"({', '.join('%.0f' % w for w in want)})")


# --- the pointer ------------------------------------------------------------------


def pointer(t, args):
    with e2e.xvfb(1280, 1024) as x:
        app = x.start(args.binary, cwd=data_folder(t, "pointer"))
        app.window(name="^Tessaran$")
        window = app.geometry()
        x.run("xdotool", "mousemove", *map(str, centre(window)))
        time.sleep(2.5)
        t.check(x.pointer_shown(), "out of full screen the pointer stays over the window, still for 2.5 s")

        app.key("alt+Return")
        if app.wait_geometry(PRIMARY) != PRIMARY:
            t.fatal("full screen")
        t.check(e2e.wait_for(lambda: not x.pointer_shown(), 1), "full screen hides the pointer")
        x.run("xdotool", "mousemove_relative", "--", "40", "30")
        t.check(e2e.wait_for(lambda: x.pointer_shown(), 1), "moving the mouse shows it")
        time.sleep(1.3)
        t.check(x.pointer_shown(), "still shown 1.3 s after the move")
        t.check(e2e.wait_for(lambda: not x.pointer_shown(), 1.5), "hidden again about 2 s after the move")

        x.run("xdotool", "key", "alt+f")
        t.check(e2e.wait_for(lambda: x.pointer_shown(), 1), "a menu opened over the stage shows the pointer")
        time.sleep(2.5)
        t.check(x.pointer_shown(), "and keeps it while the menu is open")
        x.run("xdotool", "key", "Escape")
        x.run("xdotool", "key", "Escape")  # out of the menu bar as well
        t.check(e2e.wait_for(lambda: not x.pointer_shown(), 3), "menu closed: hidden again")

        x.run("xdotool", "key", "alt+Return")
        seen = app.wait_geometry(window)
        t.check(seen == window, f"out of full screen (seen {seen})")
        t.check(e2e.wait_for(lambda: x.pointer_shown(), 1), "the pointer is back out of full screen")


def run(t, args):
    e2e.run_each(t, [
        ("Xvfb monitors", lambda: xvfb_monitors(t, args)),
        ("Xorg dummy", lambda: xorg_outputs(t, args)),
        ("Xorg dummy openbox", lambda: xorg_outputs(t, args, window_manager=True)),
        ("200 %", lambda: scaled_picture(t, args)),
        ("pointer", lambda: pointer(t, args)),
    ])


if __name__ == "__main__":
    e2e.main(run)
