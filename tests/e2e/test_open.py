#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Opening a file by typing its path into the open dialog's name box, with and
without a window manager: the dialog and its completion list close, exactly
that file is loaded, and the very next Enter draws from it. Also Esc on a
showing completion list and Esc on the dialog, and a file named on the
command line."""

import os
import time

import tessaran_e2e as e2e
from tessaran_e2e import BLUE, DARK

SCREEN_W, SCREEN_H = 1280, 1024
DIALOG_TITLE = "入力ファイルを選択してください。"

# Loaded at start: one field only, so it never shows blue.
START_DATA = "D1\n"
# The file to open has four fields; its neighbour, which the completion list
# also offers, has one. Blue on the fourth press proves the right one loaded.
CHOSEN = "X1,X2,X3,X4\n"
DECOY = "Y1\n"
# Enough names that reading the folder takes a while after a fast typist is done.
FILLERS = 3000


def make_files(t):
    run_dir = t.work_dir("run")
    with open(os.path.join(run_dir, "data.csv"), "w") as f:
        f.write(START_DATA)
    elsewhere = t.work_dir("x", "elsewhere")
    for name, text in (("chosen.csv", CHOSEN), ("chosen2.csv", DECOY)):
        with open(os.path.join(elsewhere, name), "w") as f:
            f.write(text)
    crowded = t.work_dir("x", "crowded")
    for i in range(FILLERS):
        open(os.path.join(crowded, f"f{i:04d}.csv"), "w").close()
    for name, text in (("zz.csv", CHOSEN), ("zz2.csv", DECOY)):
        with open(os.path.join(crowded, name), "w") as f:
            f.write(text)
    return run_dir, os.path.dirname(elsewhere)


def visible_windows(x, app):
    """The program's visible top-level windows as {id: name}."""
    out = x.run("xdotool", "search", "--onlyvisible", "--pid", str(app.pid), check=False)
    found = {}
    for wid in out.split():
        found[wid] = x.run("xdotool", "getwindowname", wid, check=False).strip()
    return found


def others(x, app):
    """Visible windows besides the main one: the dialog, its list, a box."""
    return {w: n for w, n in visible_windows(x, app).items() if int(w) != app.main}


def park_pointer(x):
    # Outside every window: keys must reach the stage because the program
    # gave it the focus, not because the pointer happens to be over it.
    x.run("xdotool", "mousemove", str(SCREEN_W - 5), str(SCREEN_H - 5))


def press(x, *keys):
    x.run("xdotool", "key", *keys)


class Stage:
    """Where the stage's field 0 and field 3 show in a freshly shown window."""

    def __init__(self, app):
        _, bands = e2e.stage_bands(*app.stage())
        left, top, right, bottom = bands[0]
        self.field0 = (left, top, left + (right - left) // 4, bottom)
        self.field3 = bands[3]


def open_dialog(t, x, app, label):
    app.key("ctrl+o")  # with the pointer in the window, as a user would start
    shown = e2e.wait_for(lambda: DIALOG_TITLE in others(x, app).values(), 10)
    if not shown:
        t.fatal(f"{label}: Ctrl+O shows no open dialog")
    time.sleep(0.3)  # the name box takes the focus once the dialog is mapped


def draws_field0(t, x, stage, label):
    ok, shot = x.wait_shot(lambda s: s.count(DARK, stage.field0) > 20, 5)
    t.check(ok, f"{label}: the next Enter draws (field 0 on the stage)", shot)
    return ok


def typed_path(t, x, app, stage, label, path, delay, wait_list):
    # The dialog starts in the current folder, so a relative path is read from there.
    folder = os.path.dirname(os.path.join(os.readlink(f"/proc/{app.pid}/cwd"), path))
    folder = os.path.normpath(folder)
    open_dialog(t, x, app, label)
    x.run("xdotool", "type", "--delay", str(delay), path)
    if wait_list:
        listed = e2e.wait_for(lambda: len(others(x, app)) >= 2, 5)
        t.check(listed, f"{label}: the completion list shows while typing ({others(x, app)})")
    press(x, "Return")
    closed = e2e.wait_for(lambda: not others(x, app), 3)
    t.check(closed, f"{label}: Enter closes the dialog and leaves no window behind "
                    f"({others(x, app)})")
    moved = e2e.wait_for(lambda: os.readlink(f"/proc/{app.pid}/cwd") == folder, 3)
    t.check(moved, f"{label}: the file's folder becomes the current folder")
    # A folder that finishes loading after Enter must not bring the list back.
    time.sleep(1.5)
    left = others(x, app)
    t.check(not left, f"{label}: nothing pops up afterwards ({left})")
    park_pointer(x)
    press(x, "Return")
    if not draws_field0(t, x, stage, label):
        return
    for _ in range(3):
        time.sleep(0.3)
        press(x, "Return")
    ok, shot = x.wait_shot(lambda s: s.count(BLUE, stage.field3) > 20, 6)
    t.check(ok, f"{label}: exactly the typed file was loaded (its fourth field shows)", shot)


def escapes(t, x, app, stage, elsewhere, label):
    open_dialog(t, x, app, label)
    x.run("xdotool", "type", "--delay", "20", os.path.join(elsewhere, "chos"))
    listed = e2e.wait_for(lambda: len(others(x, app)) >= 2, 5)
    t.check(listed, f"{label}: the completion list shows ({others(x, app)})")
    press(x, "Escape")
    only_dialog = e2e.wait_for(lambda: list(others(x, app).values()) == [DIALOG_TITLE], 3)
    t.check(only_dialog, f"{label}: Esc closes the list and keeps the dialog ({others(x, app)})")
    press(x, "Escape")
    closed = e2e.wait_for(lambda: not others(x, app), 3)
    t.check(closed, f"{label}: Esc again cancels the dialog ({others(x, app)})")
    park_pointer(x)
    press(x, "Return")
    draws_field0(t, x, stage, label)


def session(t, args, with_wm):
    wm = "openbox" if with_wm else "no window manager"
    run_dir, top = make_files(t)
    elsewhere = os.path.join(top, "elsewhere")
    cases = [
        ("absolute path", os.path.join(elsewhere, "chosen.csv"), 20, True, run_dir),
        ("fast typing", os.path.join(top, "crowded", "zz.csv"), 1, False, run_dir),
        # The dialog starts in the current folder, which is run_dir.
        ("relative path", os.path.relpath(os.path.join(elsewhere, "chosen.csv"), run_dir), 20, True,
         run_dir),
    ]
    with e2e.xvfb(SCREEN_W, SCREEN_H) as x:
        if with_wm:
            x.window_manager()
        for label, path, delay, wait_list, cwd in cases:
            label = f"{wm}, {label}"
            app = x.start(args.binary, cwd=cwd)
            app.main = app.window(name="^Tessaran$")
            time.sleep(0.5)
            typed_path(t, x, app, Stage(app), label, path, delay, wait_list)
            app.kill()
        app = x.start(args.binary, cwd=run_dir)
        app.main = app.window(name="^Tessaran$")
        time.sleep(0.5)
        escapes(t, x, app, Stage(app), elsewhere, f"{wm}, Esc")
        app.kill()


def command_line(t, args):
    run_dir, top = make_files(t)
    chosen = os.path.join(top, "elsewhere", "chosen.csv")
    with e2e.xvfb(SCREEN_W, SCREEN_H) as x:
        app = x.start(args.binary, [os.path.relpath(chosen, run_dir)], cwd=run_dir)
        app.window(name="^Tessaran$")
        time.sleep(0.5)
        stage = Stage(app)
        for _ in range(4):
            app.key("Return")
            time.sleep(0.3)
        ok, shot = x.wait_shot(lambda s: s.count(BLUE, stage.field3) > 20, 6)
        t.check(ok, "command line: the named file is loaded instead of data.csv", shot)
        app.kill()

        # The box comes before the window; it is the only window that small.
        app = x.start(args.binary, ["missing.csv"], cwd=run_dir)

        def box():
            for wid in visible_windows(x, app):
                geometry = app.geometry(int(wid))
                if geometry and geometry[2] < 500 and geometry[3] < 300:
                    return geometry
            return None

        found = e2e.wait_for(box, 10)
        t.check(bool(found), f"command line: a missing file brings up the error box ({found})")
        app.kill()


def run(t, args):
    session(t, args, with_wm=False)
    session(t, args, with_wm=True)
    command_line(t, args)


if __name__ == "__main__":
    e2e.main(run)
