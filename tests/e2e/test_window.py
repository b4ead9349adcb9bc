#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The window on a private X server without a window manager: where it opens,
a whole entry drawn and faded in, the next entry drawn onto a wiped stage, the
menu bar hidden, full screen on and off, and Alt+F4."""

import os
import time

import tessaran_e2e as e2e
from tessaran_e2e import BLUE, DARK, FULL_BLUE, OTHER, PURPLE, WHITE

SCREEN_W, SCREEN_H = 1280, 1024
WINDOW = (192, 107, 654, 565)

# Two entries of four fields each: whichever is drawn first, the band checks
# hold, and the fifth Enter draws the other one onto a wiped stage.
DATA = "A001,開発部,佐藤花子,特別賞\r\nB002,営業部,鈴木一郎,一等賞\r\n"


def lower_right(x, y, w, h):
    return (x + w // 2, y + h // 2, x + w, y + h)


def run(t, args):
    wx, wy, ww, wh = WINDOW
    window_box = (wx, wy, wx + ww, wy + wh)

    with e2e.xvfb(SCREEN_W, SCREEN_H) as x:
        t.note(f"Xvfb running on {x.name}")
        folder = t.work_dir("run")
        with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8", newline="") as f:
            f.write(DATA)
        app = x.start(args.binary, cwd=folder)
        app.window(name="^Tessaran$")
        t.note("window mapped")

        seen = app.wait_geometry(WINDOW, 3)
        t.check(seen == WINDOW, f"window at {wx},{wy} size {ww}x{wh} (seen {seen})")

        sx, sy, sw, sh = app.stage()
        menu_h = sy - wy
        t.note(f"backdrop fan drawn; menu bar shown, {menu_h} px high")
        start = x.shot()
        stage = (sx, sy, sx + sw, sy + sh)
        base, bands = e2e.stage_bands(sx, sy, sw, sh)
        t.note(f"stage at {sx},{sy} size {sw}x{sh}, base {base} px")

        n = start.count(OTHER, stage)
        t.check(n == 0, f"stage holds only the backdrop before the first draw ({n} other pixels)")

        whole_entry(t, x, app, sx, sy, sw, sh, base, bands)
        next_entry(t, x, app, sx, sy, sw, sh, bands)
        menu_off(t, x, app, window_box, menu_h, sw, base)
        full_screen(t, x, app, menu_h, sh, base)

        app.key("alt+F4")
        code = app.wait_exit(5)
        if code is None:
            t.check(False, "Alt+F4: the program is still running after 5 s")
        else:
            t.check(code == 0, f"Alt+F4: program quit with exit code {code}")


def whole_entry(t, x, app, sx, sy, sw, sh, base, bands):
    # Each of fields 0 to 2 is pressed on as soon as it shows, so the next
    # press comes while it is still fading.
    for field in range(3):
        app.key("Return")
        ok, _ = x.wait_shot(lambda s: s.count(OTHER) > 0, 5, box=bands[field])
        t.check(ok, f"field {field} appears after Enter")
    started = time.monotonic()
    app.key("Return")

    # Field 3 reaches its full blue (0,0,255) only at the last of its ten
    # 250 ms steps; anything earlier is an unfinished fade.
    ok, _ = x.wait_shot(lambda s: s.count(FULL_BLUE) > 0, 10, box=bands[3])
    faded_ms = round((time.monotonic() - started) * 1000)
    if not ok:
        t.check(False, "field 3 never reached its full blue (0,0,255) within 10 s")
    else:
        t.check(faded_ms >= 2000,
                f"field 3 faded in over {faded_ms} ms (ten 250 ms steps, 2.5 s)")

    ok, drawn = x.settled()
    t.check(ok, "the picture settles after the fade")

    n = drawn.count(PURPLE, lower_right(sx, sy, sw, sh))
    t.check(n > 100, f"fan still drawn in the lower right ({n} purple pixels)")

    top_left = (sx, sy, sx + sw // 2, sy + base - 1)
    n, total = drawn.count(WHITE, top_left), (sw // 2) * (base - 1)
    t.check(n == total, f"top left of the stage above field 0 is white ({n} of {total} pixels)")

    # Field 0: small, black, its right end at a quarter of the stage width.
    text = drawn.find(DARK, bands[0])
    quarter = sx + sw // 4
    if text.count < 20:
        t.check(False, f"field 0: no black text in the band below y=base ({text.count} dark pixels)")
    else:
        left, top, right, _ = text.box
        t.check(quarter - base // 2 <= right - 1 <= quarter and left >= sx and top >= sy + base - 1,
                f"field 0 black, top left, spans x {left - sx}..{right - 1 - sx} y from {top - sy}, "
                f"ends at the quarter width {sw // 4}, below its top {base}")

    # Fields 1 and 2 black, field 3 blue, each centred in its band.
    for field, kind in ((1, DARK), (2, DARK), (3, BLUE)):
        text = drawn.find(kind, bands[field])
        if text.count < 20:
            t.check(False, f"field {field}: no {kind} text in its band ({text.count} pixels)")
            continue
        left, top, right, bottom = text.box
        mid = (left + right - 1) // 2 - sx
        t.check(sw // 2 - base // 2 <= mid <= sw // 2 + base // 2 and bottom - top > base // 2,
                f"field {field} {kind} and centred (x {left - sx}..{right - 1 - sx}, "
                f"y {top - sy}..{bottom - 1 - sy}, centre {mid} of {sw})")

    n = drawn.count(BLUE, (sx, sy, sx + sw, bands[3][1]))
    t.check(n == 0, f"no blue above field 3 ({n} pixels)")
    n = drawn.count(DARK, bands[3])
    t.check(n == 0, f"no black in field 3's band, it is blue only ({n} pixels)")


def next_entry(t, x, app, sx, sy, sw, sh, bands):
    # Enter after a whole entry draws the other entry onto a cleared stage: the
    # window must show that cleared stage with the new field 0, not the new
    # field 0 painted over the old entry's fields 1 to 3.
    app.key("Return")
    x.wait_shot(lambda s: s.count(DARK) >= 20, 5, box=bands[0])
    _, shot = x.settled()

    n = shot.count(DARK, bands[0])
    t.check(n >= 20, f"next entry: field 0 drawn in black ({n} dark pixels)")
    for field in (1, 2, 3):
        dark, blue = shot.count(DARK, bands[field]), shot.count(BLUE, bands[field])
        other = shot.count(OTHER, bands[field])
        t.check(dark == 0 and blue == 0 and other == 0,
                f"next entry: field {field}'s band is bare backdrop "
                f"({dark} dark, {blue} blue, {other} other pixels)")
    n = shot.count(PURPLE, lower_right(sx, sy, sw, sh))
    t.check(n > 100, f"next entry: fan shown on the cleared stage ({n} purple pixels)")


def menu_off(t, x, app, window_box, menu_h, sw, base):
    wx, wy, wr, wb = window_box
    app.key("Escape")

    # With only field 0 shown the picture is kept: the stage grows into the
    # menu bar's place and the window shows the old picture from its top
    # edge, so the only text left is field 0, top left.
    def only_field0(shot):
        text = shot.find(OTHER, window_box)
        return bool(text) and (text.box[2] - 1 <= wx + sw // 4 + 2 and text.box[1] >= wy + base - 2
                               and text.box[3] - 1 < wy + menu_h + 3 * base)

    ok, shot = x.wait_shot(only_field0, 5)
    text = shot.find(OTHER, window_box)
    t.check(ok, f"Esc: menu bar gone, only field 0 left, top left ({text})")
    n = shot.count(OTHER, (wx, wy, wr, wy + menu_h))
    t.check(n == 0, f"Esc: only white and purple in the menu bar's former rows ({n} other pixels)")
    n = shot.count(DARK, window_box)
    t.check(n >= 20, f"Esc: field 0 kept, the picture stays with one field shown ({n} dark pixels)")
    n = shot.count(BLUE, window_box)
    t.check(n == 0, f"Esc: no blue in the window, no field 3 is shown ({n} pixels)")
    n = shot.count(PURPLE, lower_right(wx, wy, wr - wx, wb - wy))
    t.check(n > 100, f"Esc: the fan is still there ({n} purple pixels)")
    # The fan's top line ends at the stage's top right corner, which is now
    # the window's own top: purple within the menu bar's former rows.
    n = shot.count(PURPLE, (wr - 20, wy, wr, wy + menu_h))
    t.check(n > 0, f"Esc: stage now reaches the window's top edge ({n} purple pixels there)")
    seen = app.wait_geometry(WINDOW, 2)
    t.check(seen == WINDOW, f"Esc: window keeps its outer geometry (seen {seen})")
    return shot


def full_screen(t, x, app, menu_h, sh, base):
    ww, wh = WINDOW[2], WINDOW[3]
    app.key("alt+Return")
    screen = (0, 0, SCREEN_W, SCREEN_H)
    seen = app.wait_geometry(screen, 5)
    t.check(seen == screen, f"Alt+Enter: window covers the screen 0,0 {SCREEN_W}x{SCREEN_H} (seen {seen})")

    # Field 0 alone is still shown, so the picture is kept rather than wiped:
    # it stays in the top left corner and the rest of the screen is plain
    # white. Any other colour there (the bare root window is black) is an
    # unpainted area.
    def unpainted(shot):
        return shot.count(OTHER, (ww, 0, SCREEN_W, SCREEN_H)) + shot.count(OTHER, (0, wh, ww, SCREEN_H))

    ok, shot = x.wait_shot(lambda s: unpainted(s) == 0, 5)
    t.check(ok, f"Alt+Enter: the whole screen is painted, white beyond the kept picture "
                f"({unpainted(shot)} other pixels)")
    n = shot.count(PURPLE, (ww // 2, sh // 2, ww, sh))
    t.check(n > 100, f"Alt+Enter: the kept picture keeps its fan ({n} purple pixels)")
    n = shot.count(DARK, (0, 0, ww // 4 + 2, menu_h + 3 * base))
    t.check(n >= 20, f"Alt+Enter: field 0 still shown in the top left ({n} dark pixels)")

    app.key("alt+Return")
    seen = app.wait_geometry(WINDOW, 5)
    t.check(seen == WINDOW, f"Alt+Enter again: window back at 192,107 size 654x565 (seen {seen})")


if __name__ == "__main__":
    e2e.main(run)
