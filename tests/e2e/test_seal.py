#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A sealed draw from end to end: --seal, whose QR code and seal the
README's shell recomputes; the seal on the stage (its QR code read off the
screen), the audience's digits typed, five draws and a void, a kill and a
start that goes on without asking for a number; --verify passes with the seal
and digits, and fails naming each way the record is edited."""

import glob
import os
import re
import shutil
import signal
import subprocess

import tessaran_e2e as e2e

ENTRIES = [f"Winner{n:02d}" for n in range(1, 13)]
PRIZES = "3,Gold\n4,Silver\n"
DIGITS = "4271"

# The README's lines, run by sh as anyone checking by hand would.
BY_HAND = r"""
data=$(sha256sum < data.csv | cut -c1-64)
prizes=$(sha256sum < prizes.csv | cut -c1-64)
bound() { printf 'data-sha256 %s\nprizes-sha256 %s\ndraw-rule 1\nsecret %s\n' "$data" "$prizes" "$secret"; }
{ echo 'tessaran seal'; bound; } | sha256sum | cut -c1-64
{ echo 'tessaran state'; bound; echo "digits $digits"; } | sha256sum | cut -c1-16
"""


def by_hand(folder, secret, digits):
    out = subprocess.run(["sh", "-c", BY_HAND], cwd=folder, capture_output=True, text=True, check=True,
                         env=dict(os.environ, secret=secret, digits=digits)).stdout.split()
    return out[0], out[1]


def english(state):
    return dict(os.environ, XDG_STATE_HOME=state, LANGUAGE="en", LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")


def records(state):
    return glob.glob(os.path.join(state, "tessaran", "records", "*.record.csv"))


def record_rows(state):
    found = records(state)
    if len(found) != 1:
        return None
    with open(found[0], encoding="utf-8-sig") as f:
        return f.read()


def draws(text):
    return re.findall(r'^"(\d+)","[^"]*","(\d+)"', text or "", re.M)


def qr_codes(path):
    """The texts of the QR codes zbarimg finds in a picture."""
    done = subprocess.run(["zbarimg", "--quiet", "--raw", path], capture_output=True, text=True)
    return done.stdout.split()


def run(t, args):
    t.require(shutil.which("zbarimg") is not None, "zbarimg (zbar-tools) installed")
    state = t.work_dir("state")
    party = t.work_dir("party")
    data = os.path.join(party, "data.csv")
    with open(data, "w", encoding="utf-8") as f:
        f.write("\n".join(ENTRIES) + "\n")
    with open(os.path.join(party, "prizes.csv"), "w", encoding="utf-8") as f:
        f.write(PRIZES)

    sealed = subprocess.run([args.binary, "--seal"], cwd=party, env=english(state), capture_output=True, text=True)
    t.require(sealed.returncode == 0, f"--seal exits with 0: {sealed.stderr!r}")
    found = re.search(r"\b([0-9a-f]{64})\b", sealed.stdout)
    t.require(found, f"--seal prints the seal: {sealed.stdout!r}")
    seal = found.group(1)
    t.check("data.csv.seal.png" in sealed.stdout, f"--seal names its picture: {sealed.stdout!r}")
    t.check(qr_codes(os.path.join(party, "data.csv.seal.png")) == [seal], "the picture's QR code reads as the seal")
    secret_file = os.path.join(state, "tessaran", "seals", seal + ".secret")
    t.check(os.stat(secret_file).st_mode & 0o077 == 0, "the secret is the user's alone")
    t.check(sorted(os.listdir(party)) == ["data.csv", "data.csv.seal.png", "prizes.csv"], "no secret beside the data")
    with open(secret_file, "rb") as f:
        secret = f.read().hex()
    hand_seal, hand_state = by_hand(party, secret, DIGITS)
    t.check(hand_seal == seal, f"sha256sum recomputes the seal ({hand_seal})")

    env = {"XDG_STATE_HOME": state}
    with e2e.xvfb(1280, 1024) as x:
        app = x.start(args.binary, cwd=party, env=env)
        app.window(name="^Tessaran$")
        _, shot = x.settled()
        shot_path = t.work_dir("shots")
        shot.save(os.path.join(shot_path, "sealed.png"))
        t.check(qr_codes(os.path.join(shot_path, "sealed.png")) == [seal], "the stage's QR code reads as the seal", shot)
        blank_number = shot.count(e2e.colour(0, 0, 255))

        app.key("4", "2", "x", "7", "BackSpace")
        app.key("7", "1")
        _, typed = x.settled()
        t.check(typed.count(e2e.colour(0, 0, 255)) > blank_number + 200, "the digits typed show on the stage", typed)
        t.check(not records(state), "nothing is bound before Enter")
        app.key("Return")
        t.check(e2e.wait_for(lambda: f'"digits","{DIGITS}"' in (record_rows(state) or ""), 5),
                "Enter takes the digits (x ignored, Backspace took the 7 back) into the record")
        t.check(f'"generator","{hand_state}"' in record_rows(state), f"sha256sum recomputes the first state ({hand_state})")
        ok, _ = x.wait_shot(lambda s: not qr_codes_in(t, s), 5)
        t.check(ok, "the seal leaves the stage once the digits are in")

        for n in range(1, 6):
            app.key("Return")  # the entry
            t.check(e2e.wait_for(lambda n=n: len(draws(record_rows(state))) >= n, 5), f"draw {n} recorded")
            app.key("Return")  # its prize
            x.settled()
        app.key("Delete")
        t.check(e2e.wait_for(lambda: '"void 5"' in (record_rows(state) or ""), 5), "the void recorded")
        before = draws(record_rows(state))
        os.kill(app.pid, signal.SIGKILL)
        app.wait_exit(5)

        # Loading the sealed files again goes on with the seal's record.
        app = x.start(args.binary, cwd=party, env=env)
        app.window(name="^Tessaran$")
        _, shot = x.settled()
        t.check(not qr_codes_in(t, shot), "no seal and no new number asked after the restart", shot)
        app.key("Return")
        t.check(e2e.wait_for(lambda: len(draws(record_rows(state))) >= 6, 5), "the draw goes on after the restart")
        app.key("Return")
        x.settled()
        os.kill(app.pid, signal.SIGKILL)
        app.wait_exit(5)

        app = x.start(args.binary, ["--resume"], cwd=party, env=env)
        app.window(name="^Tessaran$")
        x.settled()
        app.key("Return")
        t.check(e2e.wait_for(lambda: len(draws(record_rows(state))) >= 7, 5), "the draw goes on after --resume")
        app.key("Return")
        x.settled()
        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "quit with exit code 0")

    text = record_rows(state)
    rows = draws(text)
    t.check(rows[:5] == before, "the draws before the kill stay as they were")
    t.check(len({line for _, line in rows}) == 7, f"seven entries, none twice: {rows}")
    t.check(text.count('"digits"') == 1 and text.count('"resumed"') == 2, "one number; two resumes")

    path = records(state)[0]
    verdict = subprocess.run([args.binary, "--verify"], env=english(state), capture_output=True, text=True)
    t.check(verdict.returncode == 0, f"--verify passes: {verdict.stdout!r} {verdict.stderr!r}")
    t.check(f"Seal {seal}, audience's number {DIGITS}" in verdict.stdout, f"--verify prints seal and digits: {verdict.stdout!r}")

    first_state = re.search(r'"loaded","[^"]*","generator","([0-9a-f]{16})"', text).group(1)
    resumed_state = re.search(r'"resumed","[^"]*","generator","([0-9a-f]{16})"', text).group(1)
    other_secret = ("1" if secret[0] == "0" else "0") + secret[1:]
    edits = [
        ("the digits", f'"digits","{DIGITS}"', '"digits","4272"', "does not follow from the secret and the audience's number 4272"),
        ("the secret", f'"secret","{secret}"', f'"secret","{other_secret}"', "The record's secret does not open the seal"),
        ("re-seeded mid-way", resumed_state, first_state, "were seeded afresh"),
    ]
    for what, old, new, said in edits:
        with open(path, encoding="utf-8-sig") as f:
            good = f.read()
        edited = os.path.join(t.work_dir("edited"), "edited.record.csv")
        with open(edited, "w", encoding="utf-8") as f:
            f.write(good.replace(old, new, 1))
        done = subprocess.run([args.binary, "--verify", edited], env=english(state), capture_output=True, text=True)
        t.check(done.returncode == 1 and said in done.stderr, f"{what}: --verify exits 1 naming it: {done.stderr!r}")
    with open(data, "a", encoding="utf-8") as f:
        f.write("Stranger\n")
    done = subprocess.run([args.binary, "--verify", path], env=english(state), capture_output=True, text=True)
    t.check(done.returncode == 1 and "is not the one that was sealed" in done.stderr,
            f"a data file changed after the draw: --verify exits 1 naming it: {done.stderr!r}")


def on_sway(t, args):
    """The same on native Wayland: the seal read off the output, digits typed
    through the compositor, the first draw recorded. The program runs as the
    session's user there, so --seal and --verify do too, in its folders."""
    with e2e.sway([(1280, 1024, 0, 0, 1)]) as s:
        state = s.folder("seal-state")
        party = s.data_folder("party", "\n".join(ENTRIES) + "\n")

        def as_user(*options):
            return subprocess.run(e2e._as_session_user([args.binary, *options]), cwd=party, env=english(state),
                                  capture_output=True, text=True)

        sealed = as_user("--seal")
        t.require(sealed.returncode == 0, f"sway: --seal exits with 0: {sealed.stderr!r}")
        seal = re.search(r"\b([0-9a-f]{64})\b", sealed.stdout).group(1)
        app = s.start(args.binary, cwd=party, env={"XDG_STATE_HOME": state})
        window = s.window(app, "Tessaran")
        t.check(window["shell"] == "xdg_shell", f"sway: a native Wayland client ({window['shell']})")
        _, shot = s.settled("HEADLESS-1")
        t.check(qr_codes_in(t, shot) == [seal], "sway: the stage's QR code reads as the seal", shot)
        s.key("4", "2", "Return")
        t.check(e2e.wait_for(lambda: '"digits","42"' in (record_rows(state) or ""), 5), "sway: the digits typed are taken")
        s.key("Return")
        t.check(e2e.wait_for(lambda: len(draws(record_rows(state))) >= 1, 5), "sway: the first draw recorded")
        verdict = as_user("--verify")
        t.check(verdict.returncode == 0 and seal in verdict.stdout, f"sway: --verify passes: {verdict.stdout!r} {verdict.stderr!r}")


def qr_codes_in(t, shot):
    path = os.path.join(t.work_dir("shots"), "now.png")
    shot.save(path)
    return qr_codes(path)


def run_all(t, args):
    e2e.run_each(t, [("X11", lambda: run(t, args)), ("sway", lambda: on_sway(t, args))])


if __name__ == "__main__":
    e2e.main(run_all)
