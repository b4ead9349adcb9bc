#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A backdrop picture beside the data file, seen in the real window.

The picture is three bands, red, green and blue, 16:9. In the window it
covers the stage cropped to the stage's shape, not stretched; each field
fades in from the picture, never from a white box, and ends where it ends
without a picture, outlined in white. Full screen on a 4:3 projector shows
it cropped to 4:3, and the presenter's console on the laptop shows the same
picture. At 200 % display scale a picture of one-pixel stripes the size of
the screen shows pixel for pixel. A picture that cannot be read gives one
error box, worded in the program's language (English with LANGUAGE=en), the
usual white stage and a draw that goes on.
"""

import os
import time

from PIL import Image, ImageChops

import tessaran_e2e as e2e
from tessaran_e2e import BLUE, DARK, PURPLE, WHITE
from test_projector import box, centre

ENTRY = "No.030,営業推進部,後藤　舞,特別賞　社長賞\n"
RED, GREEN, SKY = (200, 60, 60), (60, 170, 90), (70, 90, 200)
PICTURE_RED, PICTURE_GREEN, PICTURE_SKY = e2e.colour(*RED), e2e.colour(*GREEN), e2e.colour(*SKY)
LAPTOP, PROJECTOR = (0, 0, 1280, 1024), (1280, 0, 1024, 768)


def bands_picture(path, width=1600, height=900):
    """Three upright bands, a third of the width each."""
    picture = Image.new("RGB", (width, height), SKY)
    picture.paste(RED, (0, 0, width // 3, height))
    picture.paste(GREEN, (width // 3, 0, 2 * width // 3, height))
    picture.save(path)


def party(t, name, picture=None):
    folder = t.work_dir(name)
    with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
        f.write(ENTRY)
    if picture:
        picture(folder)
    return folder


def band_at(shot, x, y):
    pixel = shot.pixel(x, y)
    return {RED: "red", GREEN: "green", SKY: "blue"}.get(pixel, str(pixel))


def covered(shot, rect, cuts):
    """The stage `rect` shows the three bands, cut at the fractions `cuts`
    of its width (where the crop puts them), and nothing of the plain
    backdrop."""
    x, y, w, h = rect
    left, right = cuts
    want = [("red", left / 2), ("green", (left + right) / 2), ("blue", (right + 1) / 2)]
    seen = [band_at(shot, x + round(f * w), y + h // 2) for _, f in want]
    edges = [band_at(shot, x + round((left - 0.02) * w), y + 5), band_at(shot, x + round((left + 0.02) * w), y + h - 5)]
    plain = shot.count(WHITE, box(rect)) + shot.count(PURPLE, box(rect))
    return seen == [name for name, _ in want] and edges == ["red", "green"] and plain == 0, (seen, edges, plain)


def press(x, key, at):
    x.run("xdotool", "mousemove", str(at[0]), str(at[1]))
    x.run("xdotool", "key", key)


def text_boxes(shot, rect):
    """The box of each field's text in its band: dark for the first three, blue for the fourth."""
    _, bands = e2e.stage_bands(*rect)
    return [shot.find(BLUE if n == 3 else DARK, band).box for n, band in enumerate(bands)]


def reveal_all(t, x, app, rect, label):
    for _ in range(4):
        press(x, "Return", centre(rect))
        time.sleep(0.3)
    ok, shot = x.settled(box(rect))
    t.require(ok, f"{label}: the stage settles after four presses", shot)
    return shot


def reference(t, args):
    """Where the fields end with the plain backdrop."""
    with e2e.xvfb(1280, 1024) as x:
        app = x.start(args.binary, cwd=party(t, "plain"))
        app.window(name="^Tessaran$")
        x.wait_shot(lambda s: s.count(PURPLE) > 100, 10)
        rect = app.hide_menu_bar()
        return text_boxes(reveal_all(t, x, app, rect, "plain"), rect)


def fade(t, x, rect, bare):
    """Shots of field 0's band while it fades in over the picture."""
    _, bands = e2e.stage_bands(*rect)
    band = bands[0]
    area = (band[2] - band[0]) * (band[3] - band[1])
    press(x, "Return", centre(rect))
    first_change, whitest = None, 0
    deadline = time.monotonic() + 1.2
    while time.monotonic() < deadline:
        shot = x.shot(band)
        whitest = max(whitest, shot.count(WHITE))
        difference = ImageChops.difference(shot.image, bare.crop(band).image)
        if first_change is None and difference.getbbox():
            first_change = max(high for _, high in difference.getextrema())
    t.check(first_change is not None and first_change <= 80,
            f"fade: field 0 comes in from the picture (first change at most {first_change} levels)")
    t.check(whitest < area // 20, f"fade: no white box behind the text ({whitest} white pixels in its band)")


def two_sizes_and_console(t, args, want):
    with e2e.xvfb(2304, 1024) as x:
        x.split_monitors([LAPTOP[2:], PROJECTOR[2:]])
        folder = party(t, "picture", lambda f: bands_picture(os.path.join(f, "backdrop.png")))
        app = x.start(args.binary, cwd=folder)
        app.window(name="^Tessaran$")
        rect = app.hide_menu_bar()
        # 1600 × 900 cropped to the window's shape: the bands' edges move out.
        w, h = rect[2], rect[3]
        crop = 900 * w / h
        cuts = ((1600 / 3 - (1600 - crop) / 2) / crop, (3200 / 3 - (1600 - crop) / 2) / crop)
        ok, shot = x.wait_shot(lambda s: covered(s, rect, cuts)[0], 5, box(rect))
        t.check(ok, f"window {w} × {h}: the picture covers the stage, cropped ({covered(shot, rect, cuts)[1]})",
                shot)
        fade(t, x, rect, shot)
        for _ in range(3):
            press(x, "Return", centre(rect))
            time.sleep(0.3)
        ok, shown = x.settled(box(rect))
        boxes = text_boxes(shown, rect)
        for n, (a, b) in enumerate(zip(want, boxes)):
            t.check(a == b, f"window: field {n} ends where it does without a picture ({b}, plain {a})", shown)
        _, bands = e2e.stage_bands(*rect)
        t.check(shown.count(WHITE, bands[3]) > 100, "window: the prize has its white outline", shown)

        # Onto the projector, full screen: the picture at 4:3, the console beside it.
        app.move(PROJECTOR[0] + 100, 100)
        e2e.wait_for(lambda: (g := app.geometry()) and g[0] >= PROJECTOR[0], 5)
        press(x, "alt+Return", centre(app.geometry()))
        t.require(app.wait_geometry(PROJECTOR) == PROJECTOR, "Alt+Enter fills the projector")
        crop = 900 * 4 / 3
        cuts = ((1600 / 3 - (1600 - crop) / 2) / crop, (3200 / 3 - (1600 - crop) / 2) / crop)
        ok, shot = x.wait_shot(lambda s: covered(s, PROJECTOR, cuts)[0], 5, box(PROJECTOR))
        t.check(ok, f"projector 1024 × 768: the bare picture at 4:3 ({covered(shot, PROJECTOR, cuts)[1]})", shot)
        console = app.find_window("^Tessaran .")
        t.require(console is not None, "the console opens on the laptop's screen")
        preview = (0, 0, LAPTOP[2] // 2, LAPTOP[3] // 2)

        def copied(s):
            return all(s.count(kind, preview) > 2000 for kind in (PICTURE_RED, PICTURE_GREEN, PICTURE_SKY)) \
                and s.count(PURPLE, preview) == 0
        ok, shot = x.wait_shot(copied, 5)
        t.check(ok, "the console's copy of the stage shows the picture", shot)
        press(x, "b", centre(PROJECTOR))
        black = e2e.colour(0, 0, 0)
        ok, shot = x.wait_shot(lambda s: s.count(black, box(PROJECTOR)) == PROJECTOR[2] * PROJECTOR[3], 5)
        t.check(ok, "B: the projector is black, picture and all", shot)


def stripes(path, width, height):
    picture = Image.new("RGB", (width, height), GREEN)
    for x in range(0, width, 2):
        picture.paste(RED, (x, 0, x + 1, height))
    picture.save(path)


def scale_two(t, args):
    with e2e.xvfb(1280, 1024) as x:
        x.xrdb("Xft.dpi: 192\n")
        folder = party(t, "scale-2", lambda f: stripes(os.path.join(f, "backdrop.png"), 1280, 1024))
        app = x.start(args.binary, cwd=folder)
        app.window(name="^Tessaran$")
        app.hide_menu_bar()
        press(x, "alt+Return", centre(app.geometry()))
        t.require(app.wait_geometry(LAPTOP) == LAPTOP, "200 %: full screen")
        area = (300, 200, 980, 800)

        def sharp(s):
            part = s.crop(area)
            return all(part.image.getpixel((dx, dy)) == (RED if (area[0] + dx) % 2 == 0 else GREEN)
                       for dx in range(0, area[2] - area[0], 7) for dy in range(0, area[3] - area[1], 11))
        ok, shot = x.wait_shot(sharp, 5)
        t.check(ok, "200 %: one-pixel stripes show pixel for pixel on the 1280 × 1024 stage", shot)


# label, environment, the box's text with the picture's path for {}
LANGUAGES = [
    ("Japanese", {"LANG": "C.UTF-8", "LANGUAGE": ""}, "背景画像 {} は画像として読めません."),
    ("English", {"LANG": "C.UTF-8", "LANGUAGE": "en"}, "The backdrop picture {} cannot be read as a picture."),
]


def broken(t, args, label, env, wording):
    with e2e.xvfb(1280, 1024) as x, e2e.accessibility() as words:
        folder = party(t, f"broken-{label}")
        picture = os.path.join(os.path.realpath(folder), "backdrop.jpg")
        with open(picture, "w") as f:
            f.write("not a picture\n")
        app = x.start(args.binary, cwd=folder, env=dict(env, **words.env))

        def boxes():
            out = x.run("xdotool", "search", "--onlyvisible", "--pid", str(app.pid), check=False).split()
            found = []
            for window in out:
                g = app.geometry(int(window))
                if g and g[2] < 600 and g[3] < 300:
                    found.append((int(window), g))
            return found
        shown = e2e.wait_for(boxes, 10)
        t.require(len(shown) == 1, f"{label}: broken picture: one error box ({shown})")
        window, g = shown[0]
        _, shot = x.settled(box(g))
        shot.save(os.path.join(t.artifacts, f"broken-picture-{label}.png"))
        # The box's words as the program shows them to a screen reader.
        said = e2e.wait_for(lambda: [text for role, text in words.texts() if role == "label" and "backdrop.jpg" in text], 5)
        t.check(said == [wording.format(picture)], f"{label}: the box says {wording.format(picture)!r} ({said})", shot)
        if label == "English":
            t.check(not any(e2e.has_japanese(text) for _, text in words.texts()),
                    f"{label}: no Japanese in any window ({words.texts()})", shot)
        x.run("xdotool", "mousemove", str(g[0] + g[2] // 2), str(g[1] + g[3] // 2))
        x.run("xdotool", "key", "Return")
        t.check(e2e.wait_for(lambda: not boxes(), 5), f"{label}: broken picture: Enter closes the box")
        main = app.window(name="^Tessaran$")
        rect = app.geometry(main)
        ok, shot = x.wait_shot(lambda s: s.count(PURPLE, box(rect)) > 100, 5)
        t.check(ok, f"{label}: broken picture: the stage is the usual white with its fan", shot)
        press(x, "Return", centre(rect))
        ok, shot = x.wait_shot(lambda s: s.count(DARK, (rect[0], rect[1] + 30, rect[0] + rect[2] // 4,
                                                        rect[1] + rect[3] // 5)) > 20, 5)
        t.check(ok, f"{label}: broken picture: the draw goes on", shot)
        time.sleep(0.5)
        t.check(not boxes(), f"{label}: broken picture: no second box")


def run(t, args):
    want = reference(t, args)
    t.require(all(want), f"plain backdrop: all four fields show ({want})")
    e2e.run_each(t, [
        ("two sizes and the console", lambda: two_sizes_and_console(t, args, want)),
        ("200 %", lambda: scale_two(t, args)),
    ] + [(f"broken picture in {case[0]}", lambda case=case: broken(t, args, *case)) for case in LANGUAGES])


if __name__ == "__main__":
    e2e.main(run)
