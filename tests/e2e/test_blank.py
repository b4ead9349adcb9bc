#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The remote's "hide" button on a private X server without a window manager:
B turns the stage black and B brings it back as it was; B then Enter brings
it back without a draw; "." does the same full screen."""

import tessaran_e2e as e2e
from tessaran_e2e import DARK

SCREEN_W, SCREEN_H = 1280, 1024
BLACK = e2e.colour(0, 0, 0)
DATA = "A001,開発部,佐藤花子,特別賞\r\nB002,営業部,鈴木一郎,一等賞\r\n"


def all_black(box):
    left, top, right, bottom = box
    return lambda shot: shot.count(BLACK, box) == (right - left) * (bottom - top)


def run(t, args):
    with e2e.xvfb(SCREEN_W, SCREEN_H) as x:
        app = e2e.start_on_data(t, x, args.binary, "run", DATA)
        # Without the menu bar the stage is the whole window.
        wx, wy, ww, wh = app.hide_menu_bar()
        window = (wx, wy, wx + ww, wy + wh)
        _, bands = e2e.stage_bands(wx, wy, ww, wh)

        app.key("Return")
        x.wait_shot(lambda s: s.count(DARK, bands[0]) > 20, 5)
        ok, shown = x.settled(window)
        t.check(ok and shown.count(DARK, bands[0]) > 20, "Enter: field 0 shown")

        app.key("b")
        ok, shot = x.wait_shot(all_black(window), 5, box=window)
        t.check(ok, f"B: the whole stage is black ({shot.count(BLACK)} of {ww * wh} pixels)", shot)
        app.key("b")
        ok, shot = x.wait_shot(lambda s: s.same_as(shown), 5, box=window)
        t.check(ok, "B again: the stage is back as it was", shot)

        app.key("b")
        x.wait_shot(all_black(window), 5, box=window)
        app.key("Return")
        ok, shot = x.wait_shot(lambda s: s.same_as(shown), 5, box=window)
        t.check(ok, "B then Enter: the stage is back as it was", shot)
        # Field 1 would fade in within 100 ms of a draw.
        _, shot = x.settled(window)
        n = shot.count(e2e.OTHER, bands[1])
        t.check(shot.same_as(shown) and n == 0, f"B then Enter: nothing drawn ({n} pixels in field 1's band)", shot)

        app.key("alt+Return")
        screen = (0, 0, SCREEN_W, SCREEN_H)
        t.check(app.wait_geometry(screen, 5) == screen, "Alt+Enter: full screen")
        _, full = x.settled()
        app.key("period")
        ok, shot = x.wait_shot(all_black(screen), 5)
        t.check(ok, f"full screen, \".\": the whole screen is black ({shot.count(BLACK)} pixels)", shot)
        app.key("period")
        ok, shot = x.wait_shot(lambda s: s.same_as(full), 5)
        t.check(ok, "full screen, \".\" again: the stage is back as it was", shot)

        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "Alt+F4: quit with code 0")


if __name__ == "__main__":
    e2e.main(run)
