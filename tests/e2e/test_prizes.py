#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A prize draw on the real window: three tiers, a winner voided with Delete
in the middle, kill -9, --resume, the rest drawn; every prize given once, the
voided entry never again, and the record then passes --verify without a
display."""

import csv
import glob
import io
import os
import signal
import subprocess

import tessaran_e2e as e2e
from tessaran_e2e import DARK

PEOPLE = [f"No.{n:02d},部署{n},氏名{n:02d}" for n in range(1, 11)]
PRIZES = ["3,３等　図書カード", "2,２等　電気圧力鍋", "1,１等　旅行券"]
GIVEN = ["３等　図書カード"] * 3 + ["２等　電気圧力鍋"] * 2 + ["１等　旅行券"]
BELOW_MENU = (200, 140, 830, 660)  # the stage without the menu bar's captions


def record_path(state):
    found = glob.glob(os.path.join(state, "tessaran", "records", "*.record.csv"))
    return found[0] if len(found) == 1 else None


def read_rows(state):
    """(draw rows, voided order numbers) of the only record, or None."""
    path = record_path(state)
    if not path:
        return None
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(io.StringIO(f.read())))
    draws = [row for row in rows if row and row[0].isdigit()]
    voids = [int(row[0][5:]) for row in rows if row and row[0].startswith("void ")]
    return draws, voids


def reached(state, draws, voids=0):
    found = read_rows(state)
    return found if found and len(found[0]) >= draws and len(found[1]) >= voids else None


def run(t, args):
    state = t.work_dir("state")
    env = {"XDG_STATE_HOME": state}
    folder = t.work_dir("party")
    with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
        f.write("\n".join(PEOPLE) + "\n")
    with open(os.path.join(folder, "prizes.csv"), "w", encoding="utf-8") as f:
        f.write("\n".join(PRIZES) + "\n")
    elsewhere = t.work_dir("elsewhere")

    with e2e.xvfb(1280, 1024) as x:
        app = x.start(args.binary, cwd=folder, env=env)
        app.window(name="^Tessaran$")
        x.settled()
        # The first winner in full: three fields, then the prize.
        for _ in range(4):
            app.key("Return")
        t.check(e2e.wait_for(lambda: reached(state, 1), 5), "draw 1 recorded")
        # The second winner is not there: voided at its first field.
        app.key("Return")
        t.check(e2e.wait_for(lambda: reached(state, 2), 5), "draw 2 recorded")
        ok, _ = x.wait_shot(lambda s: s.count(DARK, BELOW_MENU) > 20, 5)
        t.check(ok, "the second winner is on the stage")
        app.key("Delete")
        t.check(e2e.wait_for(lambda: reached(state, 2, 1), 5), "the void recorded")
        ok, shot = x.wait_shot(lambda s: s.count(DARK, BELOW_MENU) == 0, 5)
        t.check(ok, "the stage is cleared to the backdrop", shot)
        app.key("Delete")  # already voided: nothing more
        app.key("Return")
        t.check(e2e.wait_for(lambda: reached(state, 3), 5), "draw 3 recorded")
        os.kill(app.pid, signal.SIGKILL)
        t.check(app.wait_exit(5) == -signal.SIGKILL, "killed with SIGKILL")
        killed, voids = read_rows(state)
        t.check(voids == [2], f"draw 2 voided ({voids})")
        t.check([row[3] for row in killed] == GIVEN[:1] * 3, f"the voided prize drawn again: {killed}")

        app = x.start(args.binary, ["--resume"], cwd=elsewhere, env=env)
        app.window(name="^Tessaran$")
        x.settled()
        for n in range(4, len(GIVEN) + 2):
            for _ in range(4):
                app.key("Return")
            t.check(e2e.wait_for(lambda n=n: reached(state, n), 5), f"draw {n} recorded after the resume")
        app.key("Return")  # every prize given: nothing more is drawn
        x.settled()
        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "quit with exit code 0")

    rows, voids = read_rows(state)
    given = [row[3] for row in rows if int(row[0]) not in voids]
    t.check(given == GIVEN, f"every prize given once, in order: {given}")
    lines = [row[2] for row in rows]
    t.check(len(set(lines)) == len(lines), f"no entry drawn twice: {lines}")
    t.check(rows[:3] == killed, "the rows from before the kill are unchanged")

    # No display: the check runs on a console.
    # In English, whatever the desktop's language: the summary is checked word for word.
    quiet = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    quiet["LANGUAGE"] = "en"
    verify = subprocess.run([args.binary, "--verify", record_path(state)], env=quiet, capture_output=True,
                            text=True, timeout=30)
    t.check(verify.returncode == 0 and verify.stdout == f"{len(rows)} draws, 1 void: all follow from the record\n",
            f"--verify passes: {verify.returncode} {verify.stdout!r} {verify.stderr!r}")
    newest = subprocess.run([args.binary, "--verify"], env=dict(quiet, XDG_STATE_HOME=state), capture_output=True,
                            text=True, timeout=30)
    t.check(newest.returncode == 0, f"--verify takes the newest record: {newest.stderr!r}")


if __name__ == "__main__":
    e2e.main(run)
