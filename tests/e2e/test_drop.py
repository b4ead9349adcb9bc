#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A file dragged from another program and dropped on the stage loads as
Ctrl+O loads it; a web address is refused. The drag comes from a small Qt
program (drag_source.cpp) moved by xdotool, as a file manager's would."""

import os
import time

import tessaran_e2e as e2e
from tessaran_e2e import BLUE

SOURCE_AT = (1060, 200)  # the middle of the drag source's window


def drag(t, x, source_binary, urls, target):
    source = x.start(source_binary, urls)
    source.window(name="^drag source$")
    time.sleep(0.3)
    x.run("xdotool", "mousemove", *map(str, SOURCE_AT))
    x.run("xdotool", "mousedown", "1")
    # In steps, so both sides see the drag enter, move and reach the stage.
    sx, sy = SOURCE_AT
    tx, ty = target
    for i in range(1, 21):
        x.run("xdotool", "mousemove", str(sx + (tx - sx) * i // 20), str(sy + (ty - sy) * i // 20))
        time.sleep(0.05)
    time.sleep(0.3)
    x.run("xdotool", "mouseup", "1")
    source.wait_exit(8)
    source.kill()
    return source.log()


def run(t, args):
    source_binary = os.environ.get("TESSARAN_DRAG_SOURCE")
    if not source_binary:
        t.fatal("TESSARAN_DRAG_SOURCE is not set (the tessaran_drag_source program)")
    run_dir = t.work_dir("run")
    with open(os.path.join(run_dir, "data.csv"), "w") as f:
        f.write("D1\n")
    dropped_dir = t.work_dir("dropped")
    chosen = os.path.join(dropped_dir, "chosen.csv")
    with open(chosen, "w") as f:
        f.write("X1,X2,X3,X4\n")

    with e2e.xvfb(1280, 1024) as x:
        x.window_manager()
        app = x.start(args.binary, cwd=run_dir)
        app.window(name="^Tessaran$")
        time.sleep(0.5)
        wx, wy, ww, wh = app.geometry()
        target = (wx + ww // 2, wy + wh // 2)
        field3 = (wx, wy + wh // 2, wx + ww, wy + wh)

        log = drag(t, x, source_binary, ["https://example.org/list.csv"], target)
        t.check("drop action 0" in log, f"a web address is refused ({log.strip()!r})")

        log = drag(t, x, source_binary, ["file://" + chosen, "file://" + os.path.join(run_dir, "data.csv")], target)
        t.check("drop action 1" in log, f"a local file is taken ({log.strip()!r})")
        moved = e2e.wait_for(lambda: os.readlink(f"/proc/{app.pid}/cwd") == dropped_dir, 3)
        t.check(moved, "the dropped file's folder becomes the current folder")
        for _ in range(4):
            x.run("xdotool", "key", "Return")
            time.sleep(0.3)
        ok, shot = x.wait_shot(lambda s: s.count(BLUE, field3) > 20, 6)
        t.check(ok, "the first dropped file is loaded (its fourth field shows)", shot)


if __name__ == "__main__":
    e2e.main(run)
