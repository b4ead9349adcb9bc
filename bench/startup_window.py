#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up to a mapped window, process and all, on a private Xvfb.

    python3 bench/startup_window.py build/tessaran build/tessaran-bare-window [--runs 15]

Starts the program in Japanese (LANG=C.UTF-8) and in English (LANGUAGE=en)
on a data file of 200 entries, and the bare window with English and with
Japanese menus, interleaved, and prints each one's median time from the
start of the process to its window showing, with the ratios to the bare
window. The time is read by polling the window system every few
milliseconds, so it is a few milliseconds coarse.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import tessaran_e2e as e2e  # noqa: E402


def started(x, command, env, folder):
    """Milliseconds from starting `command` to its first visible window."""
    home = tempfile.mkdtemp(dir=folder)
    full = dict(x.env, HOME=home, XDG_STATE_HOME=home, XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="xcb", **env)
    begin = time.monotonic()
    process = subprocess.Popen(command, cwd=folder, env=full, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not x.run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid), check=False).split():
            if process.poll() is not None:
                raise RuntimeError(f"{command[0]} ended with {process.returncode} before showing a window")
            time.sleep(0.002)
        return (time.monotonic() - begin) * 1000
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("bare")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    args.program, args.bare = os.path.abspath(args.program), os.path.abspath(args.bare)
    folder = tempfile.mkdtemp(prefix="tessaran-startup-")
    with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
        f.writelines(f"No.{i:03},総務部,山田 太郎 {i},一等\n" for i in range(200))
    japanese = {"LANG": "C.UTF-8", "LANGUAGE": ""}
    english = {"LANG": "C.UTF-8", "LANGUAGE": "en"}
    cases = {
        "bare window": ([args.bare], english),
        "bare window, Japanese menus": ([args.bare, "ja"], japanese),
        "Tessaran in Japanese": ([args.program, "--no-record"], japanese),
        "Tessaran in English": ([args.program, "--no-record"], english),
    }
    try:
        with e2e.xvfb(1280, 1024) as x:
            for command, env in cases.values():
                started(x, command, env, folder)  # the disk's and the fonts' caches
            times = {name: [] for name in cases}
            for _ in range(args.runs):
                for name, (command, env) in cases.items():
                    times[name].append(started(x, command, env, folder))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, median in medians.items():
        print(f"{name:30s} {median:7.1f} ms   {median / medians['bare window']:.2f} × bare window   "
              f"{median / medians['bare window, Japanese menus']:.2f} × bare window with Japanese menus")


if __name__ == "__main__":
    main()
