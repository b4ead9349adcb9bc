#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The draw record on the real window: a few draws, kill -9, a start with
--resume, the rest drawn, and the record read back: every entry once, none of
those drawn before the kill again, nothing from another data.csv."""

import csv
import glob
import io
import os
import signal

import tessaran_e2e as e2e
from tessaran_e2e import DARK

ENTRIES = [f"当選{n:02d}" for n in range(1, 9)]
BEFORE_KILL = 3


def read_record(state):
    """(header rows, draw rows) of the only record under state, or None. Draw
    rows come without their prize cell, which stays empty without a prize
    list; the row marking a resume is left out."""
    found = glob.glob(os.path.join(state, "tessaran", "records", "*.record.csv"))
    if len(found) != 1:
        return None
    with open(found[0], encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(io.StringIO(f.read())))
    return rows[:6], [row[:3] + row[4:] for row in rows[6:] if row[0].isdigit()]


def rows_reach(state, count):
    record = read_record(state)
    return record if record and len(record[1]) >= count else None


def run(t, args):
    state = t.work_dir("state")
    env = {"XDG_STATE_HOME": state}
    first = t.work_dir("first")
    data = os.path.join(first, "data.csv")
    with open(data, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(ENTRIES) + "\r\n")
    # Where the resumed program starts: a data.csv that must not be loaded.
    second = t.work_dir("second")
    with open(os.path.join(second, "data.csv"), "w", encoding="utf-8") as f:
        f.write("DECOY1\nDECOY2\n")

    with e2e.xvfb(1280, 1024) as x:
        app = x.start(args.binary, cwd=first, env=env)
        app.window(name="^Tessaran$")
        x.settled()
        for n in range(1, BEFORE_KILL + 1):
            app.key("Return")
            t.check(e2e.wait_for(lambda n=n: rows_reach(state, n), 5), f"draw {n} recorded")
        ok, _ = x.wait_shot(lambda s: s.count(DARK, (192, 107, 846, 672)) > 20, 5)
        t.check(ok, "the last entry drawn is on the stage")
        os.kill(app.pid, signal.SIGKILL)
        t.check(app.wait_exit(5) == -signal.SIGKILL, "killed with SIGKILL")

        header, killed = read_record(state)
        t.check(header[1] == ["data file", data], f"record names the data file ({header[1]})")
        t.check(len(killed) == BEFORE_KILL, f"{BEFORE_KILL} rows after the kill (found {len(killed)})")
        before = {row[3] for row in killed}

        app = x.start(args.binary, ["--resume"], cwd=second, env=env)
        app.window(name="^Tessaran$")
        x.settled()
        for n in range(BEFORE_KILL + 1, len(ENTRIES) + 1):
            app.key("Return")
            t.check(e2e.wait_for(lambda n=n: rows_reach(state, n), 5), f"draw {n} recorded after the resume")
            if n == BEFORE_KILL + 1:
                ok, _ = x.wait_shot(lambda s: s.count(DARK, (192, 107, 846, 672)) > 20, 5)
                t.check(ok, "the first entry drawn after the resume is on the stage")
        app.key("Return")  # the pool is empty now: nothing more is drawn
        x.settled()
        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "quit with exit code 0")
        t.check("記録" not in app.log(), f"no warning about the record: {app.log().strip()!r}")

    header, rows = read_record(state)
    names = [row[3] for row in rows]
    t.check([int(row[0]) for row in rows] == list(range(1, len(ENTRIES) + 1)), "rows numbered 1 to 8")
    t.check(sorted(names) == ENTRIES, f"every entry drawn exactly once: {names}")
    t.check(not before & set(names[BEFORE_KILL:]), "no entry drawn before the kill was drawn again")
    t.check(all(int(row[2]) == ENTRIES.index(row[3]) + 1 for row in rows), "line numbers match the data file")
    t.check(rows[:BEFORE_KILL] == killed, "the rows from before the kill are unchanged")


if __name__ == "__main__":
    e2e.main(run)
