#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A party's big tier on the real window, on two monitors with the console
open on the laptop's screen: 300 people, fifty of one prize drawn ten at a
press. Each press draws ten different people, every one in the record before
the cards settle, ten cards on the stage and the ten named on the console's
list of the batch, numbered as the cards (read through the accessibility
bus). A card of the third batch chosen by its number and voided with Delete
is struck through in its place and filled at the next press, the rest of the
stage untouched. Killed in the middle of the tier, --resume goes on with the
next batch; nobody is drawn twice, and --verify passes.

On sway, the program a native Wayland client, full screen on a projector
beside a laptop's screen at scale 2: a press shows the cards, a voided card
is struck through and filled in its place, the rest of the stage untouched."""

import os
import re
import signal
import subprocess

from PIL import ImageChops

import tessaran_e2e as e2e
from tessaran_e2e import DARK, PURPLE
from test_desktops import LAPTOP_SIZE, PROJECTOR_SIZE, SWITCH, monitor, move_onto
from test_projector import MENU, box, centre
from test_prizes import reached, read_rows, record_path

PEOPLE = [f"No.{n:03d},部署{n % 12},氏名{n:03d}" for n in range(1, 301)]
PRIZES = ["50/10,７等　コーヒーメーカー", "1,特賞　温泉旅行ペア招待券"]
CONSOLE = "^Tessaran ."
VOID_MARK = e2e.colour(220, 0, 0)


def listed(words):
    """The console's rows of the batch, "3  No.123　部署3　氏名123", in card order."""
    return [text for role, text in words.texts() if role == "list item" and re.match(r"^\d+  No\.", text)]


def card_rows(rows):
    return [f"{i + 1}  {row[4]}　{row[5]}　{row[6]}" for i, row in enumerate(rows)]


def press(x, key, at):
    """A key with the pointer at `at`: bare X gives it to the window there."""
    x.run("xdotool", "mousemove", str(at[0]), str(at[1]))
    x.run("xdotool", "key", key)


def on_x11(t, args):
    state = t.work_dir("state")
    folder = t.work_dir("party")
    with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
        f.write("\n".join(PEOPLE) + "\n")
    with open(os.path.join(folder, "prizes.csv"), "w", encoding="utf-8") as f:
        f.write("\n".join(PRIZES) + "\n")
    elsewhere = t.work_dir("elsewhere")

    with e2e.xorg_dummy((PROJECTOR_SIZE, LAPTOP_SIZE), primary=1) as x, e2e.accessibility() as words:
        env = dict(words.env, XDG_STATE_HOME=state)
        projector, laptop = monitor(x, PROJECTOR_SIZE), monitor(x, LAPTOP_SIZE)
        app = x.start(args.binary, cwd=folder, env=env)
        app.window(name="^Tessaran$")
        move_onto(t, app, "batch", projector)
        app.key("alt+Return")
        t.require(app.wait_geometry(projector, SWITCH) == projector, "Alt+Enter fills the projector")
        shown = e2e.wait_for(lambda: (w := app.find_window(CONSOLE)) and app.geometry(w) == laptop, SWITCH)
        t.require(shown, "the console fills the laptop's screen")
        stage = centre(projector)
        px, py, pw, ph = projector
        grid = (px, py + MENU, px + pw, py + ph)

        def batch(number, drawn):
            press(x, "Return", stage)
            found = e2e.wait_for(lambda: reached(state, drawn), 10)
            t.require(found, f"batch {number}: {drawn} rows in the record")
            rows = found[0][drawn - 10:drawn]
            ok, shot = x.settled(box(projector))
            t.check(ok and shot.count(DARK, grid) > 2000 and shot.count(PURPLE, grid) > 1000,
                    f"batch {number}: the cards settle on the stage", shot)
            shot.save(os.path.join(t.artifacts, f"batch-{number}.png"))
            said = e2e.wait_for(lambda: listed(words) == card_rows(rows) and listed(words), 10)
            t.check(said, f"batch {number}: the console names the ten as their cards "
                    f"({listed(words)} for {card_rows(rows)})")
            return rows, shot

        batch(1, 10)
        batch(2, 20)
        third, before = batch(3, 30)

        # The third card's winner is not there.
        press(x, "3", stage)
        press(x, "Delete", stage)
        found = e2e.wait_for(lambda: reached(state, 30, 1), 10)
        t.require(found and found[1] == [int(third[2][0])], f"card 3's draw voided in the record ({found and found[1]})")
        ok, marked = x.wait_shot(lambda s: s.count(VOID_MARK, grid) > 100, 10, box(projector))
        t.check(ok, "card 3 is struck through on the stage", marked)
        marked.save(os.path.join(t.artifacts, "batch-3-voided.png"))
        _, panel = x.settled(box(laptop))
        panel.save(os.path.join(t.artifacts, "batch-3-voided-console.png"))
        moved = ImageChops.difference(before.image, marked.image).getbbox()
        t.check(moved and moved[2] - moved[0] < pw // 3 and moved[3] - moved[1] < ph // 3,
                f"only card 3 changes on the stage ({moved})", marked)

        press(x, "Return", stage)
        found = e2e.wait_for(lambda: reached(state, 31, 1), 10)
        t.require(found and len(found[0]) == 31, "one winner drawn into the voided card")
        ok, filled = x.settled(box(projector))
        t.check(ok and filled.count(VOID_MARK, grid) == 0, "the replacement's card is whole", filled)
        filled.save(os.path.join(t.artifacts, "batch-3-replaced.png"))
        changed = ImageChops.difference(before.image, filled.image).getbbox()
        t.check(changed and moved and changed[0] >= moved[0] - 2 and changed[2] <= moved[2] + 2
                and changed[1] >= moved[1] - 2 and changed[3] <= moved[3] + 2,
                f"the replacement goes into card 3's place, the others untouched ({changed} within {moved})", filled)
        replaced = third[:2] + [found[0][30]] + third[3:]
        said = e2e.wait_for(lambda: listed(words) == card_rows(replaced), 10)
        t.check(said, f"the console names the replacement as card 3 ({listed(words)})")

        press(x, "Return", stage)
        found = e2e.wait_for(lambda: reached(state, 41, 1), 10)
        t.require(found, "batch 4 recorded")
        os.kill(app.pid, signal.SIGKILL)
        t.check(app.wait_exit(5) == -signal.SIGKILL, "killed with SIGKILL")
        killed, _ = read_rows(state)

        app = x.start(args.binary, ["--resume"], cwd=elsewhere, env=env)
        window = app.window(name="^Tessaran$")
        x.settled()
        at = centre(app.geometry(window))
        press(x, "Return", at)
        found = e2e.wait_for(lambda: reached(state, 51, 1), 10)
        t.require(found, "after the resume, one press draws the last ten of the tier")
        ok, shot = x.settled()
        t.check(ok, "the last batch settles", shot)
        shot.save(os.path.join(t.artifacts, "batch-5-resumed.png"))
        press(x, "Return", at)  # the grand prize, field by field: its first field
        t.check(e2e.wait_for(lambda: reached(state, 52, 1), 10), "the grand prize drawn alone")
        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "quit with exit code 0")

    rows, voids = read_rows(state)
    t.check(rows[:41] == killed, "the rows from before the kill are unchanged")
    lines = [row[2] for row in rows]
    t.check(len(set(lines)) == len(lines), f"nobody drawn twice: {lines}")
    given = [row[3] for row in rows if int(row[0]) not in voids]
    t.check(given == ["７等　コーヒーメーカー"] * 50 + ["特賞　温泉旅行ペア招待券"], f"fifty of the tier, then the grand prize: {given}")
    quiet = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    quiet["LANGUAGE"] = "en"
    verify = subprocess.run([args.binary, "--verify", record_path(state)], env=quiet, capture_output=True,
                            text=True, timeout=30)
    t.check(verify.returncode == 0 and verify.stdout == f"{len(rows)} draws, 1 void: all follow from the record\n",
            f"--verify passes: {verify.returncode} {verify.stdout!r} {verify.stderr!r}")


def on_sway(t, args):
    projector = "HEADLESS-1"
    floating = 'for_window [title="^Tessaran$"] floating enable'
    with e2e.sway([(1024, 768, 0, 0, 1), (2560, 2048, 1024, 0, 2)], [floating]) as s:
        folder = s.data_folder("party", "\n".join(PEOPLE) + "\n", {"prizes.csv": "\n".join(PRIZES) + "\n"})
        app = s.start(args.binary, cwd=folder)
        s.window(app, "Tessaran")
        s.command('title="^Tessaran$"', "floating enable, move absolute position 100 100")
        s.key("alt+Return")
        full = e2e.wait_for(lambda: next((w for w in s.windows(app.pid) if w["title"] == "Tessaran"
                                          and w["fullscreen"] and w["output"] == projector), None), SWITCH, 0.1)
        t.require(full, "sway: Alt+Enter fills the projector")
        grid = (0, MENU, 1024, 768)
        s.key("Return")
        ok, before = s.wait_shot(projector, lambda p: p.count(DARK, grid) > 2000 and p.count(PURPLE, grid) > 1000,
                                 SWITCH)
        t.check(ok, "sway: a press shows the batch's cards", before)
        ok, before = s.settled(projector)
        before.save(os.path.join(t.artifacts, "sway-batch.png"))
        s.key("3", "Delete")
        ok, marked = s.wait_shot(projector, lambda p: p.count(VOID_MARK, grid) > 100, SWITCH)
        t.check(ok, "sway: card 3 is struck through", marked)
        moved = ImageChops.difference(before.image, marked.image).getbbox()
        t.check(moved and moved[2] - moved[0] < 1024 // 3 and moved[3] - moved[1] < 768 // 3,
                f"sway: only card 3 changes ({moved})", marked)
        s.key("Return")
        ok, filled = s.wait_shot(projector, lambda p: p.count(VOID_MARK, grid) == 0, SWITCH)
        t.check(ok, "sway: the next press fills card 3", filled)
        _, filled = s.settled(projector)
        filled.save(os.path.join(t.artifacts, "sway-batch-replaced.png"))
        changed = ImageChops.difference(before.image, filled.image).getbbox()
        t.check(changed and moved and changed[0] >= moved[0] - 2 and changed[2] <= moved[2] + 2
                and changed[1] >= moved[1] - 2 and changed[3] <= moved[3] + 2,
                f"sway: the replacement in card 3's place, the others untouched ({changed} within {moved})", filled)
        s.key("alt+F4")
        t.check(app.wait_exit(10) == 0, f"sway: Alt+F4 quits with code 0 ({app.process.returncode})")


def run(t, args):
    e2e.run_each(t, [("X11", lambda: on_x11(t, args)), ("sway", lambda: on_sway(t, args))])


if __name__ == "__main__":
    e2e.main(run)
