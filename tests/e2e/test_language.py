#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program in English beside Japanese, on a projector and a laptop screen
under openbox.

With LANGUAGE=en the File menu, the open dialog and the presenter's console
come up in English, with LANG=C.UTF-8 in Japanese, as the program's own
language. Titles are read from the window system (_NET_WM_NAME); the menu
is compared as a picture: the English one differs from the Japanese one and
stays inside its screen. Pictures of each land in the artifacts folder.
"""

import os
import re

import tessaran_e2e as e2e
from test_desktops import LAPTOP_SIZE, PROJECTOR_SIZE, SWITCH, monitor, move_onto, xorg
from test_projector import box, centre

DATA = "No.030,営業推進部,後藤　舞,特別賞　社長賞\nNo.031,総務部,鈴木　美咲,１等　タブレット端末\n"

LANGUAGES = [
    # label, environment, open dialog's title, console's title
    ("Japanese", {"LANG": "C.UTF-8", "LANGUAGE": ""}, "入力ファイルを選択してください。", "Tessaran 司会者画面"),
    ("English", {"LANG": "C.UTF-8", "LANGUAGE": "en"}, "Choose the data file", "Tessaran presenter’s console"),
]


def titles(x, app):
    """{window id: title} of the program's visible windows, popups included."""
    ids = x.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.pid), check=False).split()
    names = {}
    for window in ids:
        # In a UTF-8 locale xprop prints the name as it is, not escaped.
        out = x.run("env", "LC_ALL=C.UTF-8", "xprop", "-id", window, "-notype", "_NET_WM_NAME", check=False)
        match = re.search(r'= "(.*)"', out)
        names[int(window)] = match.group(1) if match else ""
    return names


def titled(x, app, title):
    return next((w for w, name in titles(x, app).items() if name == title), None)


def popup(x, app, before):
    """Geometry of a window of the program that was not there before."""
    for window in titles(x, app):
        if window not in before:
            return app.geometry(window)
    return None


def run(t, args):
    menus = {}
    for label, env, dialog, console in LANGUAGES:
        with xorg("openbox") as (x, _pull, _):
            projector, laptop = monitor(x, PROJECTOR_SIZE), monitor(x, LAPTOP_SIZE)
            folder = t.work_dir(label)
            with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
                f.write(DATA)
            app = x.start(args.binary, cwd=folder, env=env)
            app.window(name="^Tessaran$")
            move_onto(t, app, label, projector)
            _, shot = x.settled(box(projector))
            shot.save(os.path.join(t.artifacts, f"{label}-window.png"))

            before = titles(x, app)
            app.key("alt+f")
            menu = e2e.wait_for(lambda: popup(x, app, before), SWITCH)
            t.require(menu, f"{label}: Alt+F opens the File menu")
            mx, my, mw, mh = menu
            t.check(box(menu)[2] <= projector[0] + projector[2] and box(menu)[3] <= projector[1] + projector[3],
                    f"{label}: the File menu {menu} stays on the {PROJECTOR_SIZE} screen")
            _, shot = x.settled(box(menu))
            menus[label] = shot
            shot.save(os.path.join(t.artifacts, f"{label}-file-menu.png"))
            app.key("Escape")
            e2e.wait_for(lambda: popup(x, app, before) is None, SWITCH)

            app.key("ctrl+o")
            found = e2e.wait_for(lambda: titled(x, app, dialog), SWITCH)
            t.check(found, f"{label}: Ctrl+O opens the dialog titled {dialog!r} (seen {list(titles(x, app).values())})")
            if found:
                geometry = app.geometry(found)
                _, shot = x.settled(box(geometry))
                shot.save(os.path.join(t.artifacts, f"{label}-open-dialog.png"))
                # To the dialog as a presenter's key goes, to the window that has
                # the focus: the window found by its title need not still exist.
                x.run("xdotool", "key", "Escape")
                t.check(e2e.wait_for(lambda: titled(x, app, dialog) is None, SWITCH),
                        f"{label}: Escape closes the dialog")

            app.key("alt+Return")
            t.require(app.wait_geometry(projector, SWITCH) == projector, f"{label}: Alt+Enter fills the projector")
            x.run("xdotool", "mousemove", *map(str, centre(projector)))
            x.run("xdotool", "key", "Return")
            found = e2e.wait_for(lambda: titled(x, app, console), SWITCH)
            t.check(found, f"{label}: the console opens titled {console!r} (seen {list(titles(x, app).values())})")
            if found:
                _, shot = x.settled(box(laptop))
                shot.save(os.path.join(t.artifacts, f"{label}-console.png"))
            app.key("alt+F4")
            t.check(app.wait_exit(SWITCH) == 0, f"{label}: Alt+F4 quits")

    if len(menus) == 2:
        japanese, english = menus["Japanese"], menus["English"]
        t.check(japanese.image.size != english.image.size or not japanese.same_as(english),
                "the English File menu is not the Japanese one")


if __name__ == "__main__":
    e2e.main(run)
