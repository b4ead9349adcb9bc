#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sound effects heard from outside: a PulseAudio server of the case's own
with a null sink, recorded while keys are pressed in the real window.

The party is a prize draw, and its folder holds sounds/ with a tone for each cue (draw 880 Hz,
field 660 Hz, last 1320 Hz, 60 ms each) and a chord as the roll, so each cue
is told apart by its pitch. Sound is off at first and the recording silent;
M switches it on; ten presses in a row give ten cues, each the right one
(the fanfare for the prize), within 50 ms of its press and whole; D rolls without a gap until Enter,
which stops the roll and draws with its cue; the setting is kept for the
next start; M switches it off again. A tier drawn four at a press gives the
draw's cue at the press and the fanfare once its cards are in. Without a server, and with a server
that never answers, the draw goes on and the program quits at once.
"""

import math
import os
import socket
import struct
import time
import wave

import tessaran_e2e as e2e
from tessaran_e2e import DARK

TONES = {"draw": 880, "field": 660, "last": 1320}
ROLL = (220, 330)  # a chord of whole cycles in half a second, so it loops seamlessly
RATE = 48000
SPACING = 0.4  # seconds between presses
LATEST = 0.050  # a cue starts at most this long after its press
# The null sink mixes a few milliseconds ahead, so a cue can show that much
# before the press that asked for it.
EARLIEST = -0.015
DATA = "".join(f"No.{n:03},営業部,社員 {n},{n}等\n" for n in range(1, 13))


def write_wave(path, samples):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", round(v)) for v in samples))


def party_folder(t, name, prizes="12,賞品\n"):
    folder = t.work_dir(name)
    with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
        f.write(DATA)
    # A prize draw: the fourth field is the prize, and it gets the fanfare.
    with open(os.path.join(folder, "prizes.csv"), "w", encoding="utf-8") as f:
        f.write(prizes)
    sounds = os.path.join(folder, "sounds")
    os.makedirs(sounds, exist_ok=True)
    for cue, frequency in TONES.items():
        write_wave(os.path.join(sounds, f"{cue}.wav"),
                   [12000 * math.sin(2 * math.pi * frequency * i / RATE) for i in range(round(0.06 * RATE))])
    write_wave(os.path.join(sounds, "roll.wav"),
               [4000 * (math.sin(2 * math.pi * ROLL[0] * i / RATE) + math.sin(2 * math.pi * ROLL[1] * i / RATE))
                for i in range(RATE // 2)])
    return folder


def start(t, x, args, folder, env):
    app = x.start(args.binary, cwd=folder, env=env)
    app.window(name="^Tessaran$")
    ok, _ = x.wait_shot(lambda s: s.count(e2e.PURPLE) > 100, 10)
    t.require(ok, "the window shows its stage")
    # Without a window manager the keys go to the window under the pointer.
    wx, wy, ww, wh = app.geometry()
    x.run("xdotool", "mousemove", str(wx + ww // 2), str(wy + wh // 2))
    return app


def silent(rec, start, end):
    rec.wait_until(end)
    return max(rec.level(start, end), default=0) == 0


def heard_cues(rec, start, end, threshold=2000):
    """The onsets from `start` to `end`: a cue starts when the sound rises
    over the threshold after at least 20 ms below it."""
    onsets, at = [], start
    while True:
        onset = rec.onset(at, end, threshold)
        if onset is None:
            return onsets
        onsets.append(onset)
        at = onset
        # The end of this cue: four frames in a row below the threshold.
        while at < end and max(rec.level(at, at + 0.02), default=0) >= threshold:
            at += 0.005


def mapped(pid, library):
    """Whether the process has a library of that name loaded."""
    with open(f"/proc/{pid}/maps") as f:
        return library in f.read()


def ten_presses(t, x, rec):
    """Fields 3 and 4 of the entry shown, then two entries whole."""
    want = ["field", "last", "draw", "field", "field", "last", "draw", "field", "field", "last"]
    presses = []
    for _ in want:
        presses.append(x.press_key("Return"))
        time.sleep(max(0.0, presses[-1] + SPACING - time.monotonic()))
    rec.wait_until(presses[-1] + SPACING)
    onsets = heard_cues(rec, presses[0] + EARLIEST, presses[-1] + SPACING)
    t.check(len(onsets) == len(want), f"ten presses: {len(onsets)} cues heard")
    latencies = []
    for n, (pressed, cue) in enumerate(zip(presses, want)):
        onset = rec.onset(pressed + EARLIEST, pressed + SPACING + EARLIEST)
        if onset is None:
            t.check(False, f"press {n + 1}: the {cue} cue is heard")
            continue
        latencies.append(onset - pressed)
        pitch = rec.tone(onset + 0.005, TONES.values())
        t.check(pitch == TONES[cue], f"press {n + 1}: the {cue} cue ({TONES[cue]} Hz), heard {pitch} Hz")
        t.check(onset - pressed <= LATEST, f"press {n + 1}: starts {1000 * (onset - pressed):.0f} ms after the key")
        # Whole: 60 ms of tone, no frame of it missing.
        t.check(min(rec.level(onset + 0.002, onset + 0.055)) >= 2000, f"press {n + 1}: the cue plays whole")
    if latencies:
        latencies.sort()
        t.note(f"key to sound: {1000 * latencies[0]:.0f} to {1000 * latencies[-1]:.0f} ms, "
               f"median {1000 * latencies[len(latencies) // 2]:.0f} ms")


def drum_roll(t, x, rec):
    rolled = x.press_key("d")
    time.sleep(2.0)
    drawn = x.press_key("Return")
    rec.wait_until(drawn + 1.2)
    onset = rec.onset(rolled + EARLIEST, rolled + 0.5)
    t.require(onset is not None, "D: the roll is heard")
    t.check(onset - rolled <= LATEST, f"D: the roll starts {1000 * (onset - rolled):.0f} ms after the key")
    t.check(rec.tone(onset + 0.1, (*ROLL, *TONES.values()), 0.1) in ROLL, "D: it is the roll")
    # Up to the press, less the few milliseconds the null sink mixes ahead.
    levels = rec.level(onset + 0.005, drawn + EARLIEST)
    quiet = [n for n, level in enumerate(levels) if level < 1000]
    t.check(not quiet, f"D: the roll sounds without a gap for {drawn - onset:.1f} s until Enter "
            f"({len(quiet)} quiet 5 ms frames, the first {5 * quiet[0] if quiet else 0} ms in)")
    # The draw's cue comes with Enter, over the roll's last milliseconds.
    windows = [drawn + EARLIEST + 0.005 * k for k in range(20)]
    first = next((w for w in windows if rec.tone(w, (*ROLL, TONES["draw"]), 0.01) == TONES["draw"]), None)
    t.check(first is not None and first - drawn <= LATEST,
            f"Enter: the draw cue starts {1000 * (first - drawn) if first else 0:.0f} ms after the key")
    after = rec.level(drawn + 0.15, drawn + 1.2)
    t.check(max(after) == 0, f"Enter: the roll has stopped (loudest after the cue: {max(after)})")


def sound_on_and_off(t, args, pa, rec):
    with e2e.xvfb(1280, 1024) as x:
        folder = party_folder(t, "party")
        config = t.work_dir("config")
        env = dict(pa.env, XDG_CONFIG_HOME=config)
        app = start(t, x, args, folder, env)

        began = time.monotonic()
        for _ in range(2):
            x.press_key("Return")
            time.sleep(SPACING)
        t.check(silent(rec, began, time.monotonic() + 0.3), "sound off at first: two presses, nothing heard")
        t.check(pa.streams(app.pid) == 0, "sound off at first: no stream opened")
        t.check(not mapped(app.pid, "libQt6Multimedia"), "sound off at first: Qt's sound libraries are not loaded")

        app.key("m")
        # The player opens its streams ahead: three for cues and one for the roll.
        opened = e2e.wait_for(lambda: pa.streams(app.pid) >= 4, 10)
        t.require(opened, f"M: the player opens its streams ({pa.streams(app.pid)})")
        ten_presses(t, x, rec)
        drum_roll(t, x, rec)

        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "Alt+F4: quits with code 0")
        app = start(t, x, args, folder, env)
        t.check(e2e.wait_for(lambda: pa.streams(app.pid) >= 4, 10), "started again: sound is still on")
        pressed = x.press_key("Return")
        rec.wait_until(pressed + SPACING)
        onset = rec.onset(pressed + EARLIEST, pressed + SPACING)
        t.check(onset is not None and rec.tone(onset + 0.005, TONES.values()) == TONES["draw"],
                "started again: Enter gives the draw cue")

        app.key("m")
        t.check(e2e.wait_for(lambda: pa.streams(app.pid) == 0, 5), "M again: the streams close")
        began = time.monotonic()
        for key in ("Return", "Return", "d", "Return"):
            x.press_key(key)
            time.sleep(SPACING)
        t.check(silent(rec, began, time.monotonic() + 0.3), "M again: presses and D are silent")
        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "Alt+F4: quits with code 0")
    return config


def batch_cues(t, args, pa, rec):
    """A press of a tier drawn four at a time: the draw's cue as its cards
    start, the fanfare once the last card is in, nothing between."""
    with e2e.xvfb(1280, 1024) as x:
        folder = party_folder(t, "batch", "4/4,賞品\n8,賞品\n")
        app = start(t, x, args, folder, dict(pa.env, XDG_CONFIG_HOME=t.work_dir("batch-config")))
        app.key("m")
        t.require(e2e.wait_for(lambda: pa.streams(app.pid) >= 4, 10), "batch: the player opens its streams")
        pressed = x.press_key("Return")
        rec.wait_until(pressed + 2.0)
        onsets = heard_cues(rec, pressed + EARLIEST, pressed + 2.0)
        pitches = [rec.tone(onset + 0.005, TONES.values()) for onset in onsets]
        t.check(pitches == [TONES["draw"], TONES["last"]], f"batch: the draw cue, then the fanfare ({pitches} Hz)")
        if len(onsets) == 2:
            t.check(onsets[0] - pressed <= LATEST, f"batch: the draw cue starts {1000 * (onsets[0] - pressed):.0f} ms "
                    "after the key")
            t.check(onsets[1] - onsets[0] >= 0.2, f"batch: the fanfare once the cards are in, "
                    f"{1000 * (onsets[1] - onsets[0]):.0f} ms later")
        app.key("alt+F4")
        t.check(app.wait_exit(5) == 0, "batch: Alt+F4 quits with code 0")


def without_a_server(t, args, label, server, config):
    """Sound on, the server gone or mute: the draw goes on and quitting is quick."""
    with e2e.xvfb(1280, 1024) as x:
        folder = party_folder(t, label.replace(" ", "-"))
        env = {"PULSE_SERVER": f"unix:{server}", "PULSE_CLIENTCONFIG": os.devnull, "XDG_CONFIG_HOME": config}
        app = start(t, x, args, folder, env)
        app.key("m")
        wx, wy, ww, wh = app.geometry()
        for _ in range(3):
            x.press_key("Return")
            time.sleep(SPACING)
        _, bands = e2e.stage_bands(wx, wy + 30, ww, wh - 30)
        ok, shot = x.wait_shot(lambda s: s.count(DARK, bands[2]) > 20, 5)
        t.check(ok, f"{label}: three presses show three fields", shot)
        t.check(app.alive, f"{label}: still running")
        quit_at = time.monotonic()
        app.key("alt+F4")
        code = app.wait_exit(10)
        t.check(code == 0, f"{label}: Alt+F4 quits with code 0 in {time.monotonic() - quit_at:.1f} s (code {code})")
        return app.log()


def run(t, args):
    with e2e.pulse() as pa, pa.record() as rec:
        t.require(rec.steady(), "the null sink's recording flows")
        config = sound_on_and_off(t, args, pa, rec)
        batch_cues(t, args, pa, rec)

    missing = os.path.join(t.work_dir("nowhere"), "native")
    log = without_a_server(t, args, "no server", missing, config)
    lines = [line for line in log.splitlines() if "効果音" in line]
    t.check(len(lines) == 1 and lines[0].startswith("効果音を鳴らせません"),
            f"no server: one line on standard error ({lines})")
    t.check(len(log.strip().splitlines()) == 1, f"no server: nothing else on standard error ({log.strip()!r})")

    # A socket that takes connections and never answers: the sound thread
    # waits on it, nobody else does.
    mute = os.path.join(t.work_dir("mute"), "native")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(mute)
    listener.listen(16)
    try:
        without_a_server(t, args, "server that never answers", mute, config)
    finally:
        listener.close()


if __name__ == "__main__":
    e2e.main(run)
