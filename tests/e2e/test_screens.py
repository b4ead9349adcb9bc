#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Choosing the screen the stage goes to: from View > Show On, with the swap
key while full screen, and kept for the next start, on X11 (Xorg's dummy
driver with two outputs, bare and under openbox) and with the program as a
native Wayland client on sway, KWin and mutter (two outputs each).

Each desktop: the window starts on the laptop's screen; the projector
chosen from the menu puts the stage full screen there and the console on the
laptop; S swaps them and swaps them back; Alt+Enter puts the window back at
its place. Started again with the same settings, Alt+Enter goes to the
projector kept; started once more with the projector switched off, full
screen goes to the laptop's screen and nothing is said. On Wayland, where
outputs cannot be switched off everywhere, the screen kept is one that is not
there, written into the settings before the start.
"""

import os

import tessaran_e2e as e2e
import test_wayland as wl

LAPTOP = (0, 0, 1280, 1024)
PROJECTOR = (1280, 0, 1024, 768)
DATA = "".join(f"No.{n:03},営業部,社員 {n},{n}等\n" for n in range(1, 31))
TITLE = "^Tessaran$"
CONSOLE = "^Tessaran ."  # the console's title
# The Show On submenu's items from its first: the window's own screen, then
# each screen, the separator skipped.
DOWN_TO = {"own": 0, "DUMMY0": 1, "DUMMY1": 2}


def choose(app, item):
    """View > Show On > `item` with the keyboard, as a presenter would, after
    a click into the window: without a window manager nobody else makes it
    the active window, which the menu's keys need."""
    x, y, w, h = app.geometry()
    app.display.run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
    app.key("alt+v")
    app.display.run("xdotool", "key", "o")
    keys = ["Down"] * DOWN_TO[item]
    app.display.run("xdotool", "key", *keys, "Return")


def where(t, app, label, stage, console):
    """Waits for the stage at `stage` and the console at `console` (None: closed)."""
    seen = app.wait_geometry(stage, 10)
    ok = t.check(seen == stage, f"{label}: the stage fills {stage} (seen {seen})")
    found = [None]

    def console_there():
        window = app.find_window(CONSOLE)
        found[0] = window and app.geometry(window)
        return found[0] == console if console else window is None

    e2e.wait_for(console_there, 10, 0.1)
    return t.check(console_there(), f"{label}: the console {'at ' + str(console) if console else 'closed'} "
                   f"(seen {found[0]})") and ok


def x11(t, args, window_manager):
    label = "Xorg dummy" + (" openbox" if window_manager else "")
    with e2e.xorg_dummy(((1280, 1024), (1024, 768))) as x:
        t.require(len(x.monitors()) == 2, f"{label}: two outputs side by side ({x.monitors()})")
        if window_manager:
            x.window_manager()
        folder = t.work_dir(label.replace(" ", "-"))
        with open(os.path.join(folder, "data.csv"), "w", encoding="utf-8") as f:
            f.write(DATA)
        # One settings folder for every start here: the choice is kept in it.
        config = {"XDG_CONFIG_HOME": t.work_dir(label.replace(" ", "-"), "config")}

        app = x.start(args.binary, cwd=folder, env=config)
        app.window(name=TITLE)
        app.move(100, 100)
        placed = e2e.wait_for(lambda: (g := app.geometry()) and g[0] >= 100 and g[0] < 1280 and g, 10)
        t.require(bool(placed), f"{label}: the window on the laptop's screen ({app.geometry()})")

        choose(app, "DUMMY1")
        where(t, app, f"{label}, the projector from the menu", PROJECTOR, LAPTOP)
        app.key("s")
        where(t, app, f"{label}, S", LAPTOP, PROJECTOR)
        app.key("s")
        where(t, app, f"{label}, S again", PROJECTOR, LAPTOP)
        app.key("F5")
        where(t, app, f"{label}, F5 while full screen changes nothing", PROJECTOR, LAPTOP)
        app.key("alt+Return")
        seen = app.wait_geometry(placed, 10)
        t.check(seen == placed, f"{label}: Alt+Enter puts the window back at {placed} (seen {seen})")
        app.key("alt+F4")
        code = app.wait_exit(10)
        t.check(code == 0, f"{label}: Alt+F4 quits ({code}; {app.log()[-300:]!r})")

        app = x.start(args.binary, cwd=folder, env=config)
        app.window(name=TITLE)
        app.move(100, 100)
        placed = e2e.wait_for(lambda: (g := app.geometry()) and g[0] >= 100 and g[0] < 1280 and g, 10)
        app.key("alt+Return")
        where(t, app, f"{label}, next start: Alt+Enter goes to the projector kept", PROJECTOR, LAPTOP)
        app.key("alt+Return")
        app.wait_geometry(placed, 10)
        app.key("alt+F4")
        app.wait_exit(10)

        x.run("xrandr", "--output", "DUMMY1", "--off")
        t.require(e2e.wait_for(lambda: len(x.monitors()) == 1, 10), f"{label}: the projector switched off")
        app = x.start(args.binary, cwd=folder, env=config)
        app.window(name=TITLE)
        app.key("shift+F5")
        where(t, app, f"{label}, projector kept but off: Shift+F5 fills the laptop's screen", LAPTOP, None)
        ids = x.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.pid), check=False).split()
        t.check(len(ids) == 1, f"{label}: and nothing is said, no window but the stage ({len(ids)})")
        app.key("alt+F4")
        app.wait_exit(10)


# --- Wayland -------------------------------------------------------------------

# The program's account of where its windows went, and of the sizes they were given.
SIZES = {"QT_LOGGING_RULES": "tessaran.presentation.debug=true\ntessaran.presentation.size.debug=true"}


def keep_absent(session, config):
    """Settings naming a screen for the stage that is not there."""
    folder = os.path.join(config, "tessaran")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "tessaran.conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write("[stage]\nscreen=HDMI-9\nmodel=Beam 7\n")
    uid, gid = e2e._session_user()
    for owned in (config, folder, path):
        os.chown(owned, uid, gid)


def wayland_choose(session, outputs, output):
    """View > Show On > the item of `output` (None: the window's own), by
    keys, in one go: the menu closes when the keyboard that opened it goes
    (wtype's lasts for one call)."""
    down = 0 if output is None else outputs.index(output) + 1
    session.key("alt+v", "o", *(["Down"] * down), "Return")


class Scenario:
    """The same steps on each compositor: `desk` has the compositor's own
    ways to see windows (`stage_on`, `console_on`, `windowed_on`)."""

    def __init__(self, t, label, session, start, outputs, projector, laptop):
        self.t, self.label, self.session, self.start = t, label, session, start
        self.outputs, self.projector, self.laptop = outputs, projector, laptop

    def run(self, desk_for):
        t, s, label = self.t, self.session, self.label
        projector, laptop = self.projector, self.laptop
        config = s.folder("kept-config")
        allowed = {"menu": False, "key": False, "kept": False}

        app, desk = desk_for(self.start(config))
        desk.to_laptop()
        wayland_choose(s, self.outputs, projector)
        allowed["menu"] = desk.where(f"{label}, the projector from the menu", projector, laptop)
        s.key("s")
        swapped = desk.where(f"{label}, S", laptop, projector)
        if not swapped:
            for report in wl.reports(app)[-8:]:
                t.note(f"{label}: the program's account: {report}")
        s.key("s")
        allowed["key"] = desk.where(f"{label}, S again", projector, laptop) and swapped
        s.key("F5")
        desk.where(f"{label}, F5 while full screen changes nothing", projector, laptop)
        s.key("alt+Return")
        desk.windowed(f"{label}, Alt+Enter")
        desk.quit()
        code = app.wait_exit(10)
        t.check(code == 0, f"{label}: Alt+F4 quits ({code}; {app.log()[-300:]!r})")

        app, desk = desk_for(self.start(config))
        desk.to_laptop()
        s.key("alt+Return")
        kept = desk.where(f"{label}, next start: Alt+Enter goes to the projector kept", projector, laptop)
        s.key("alt+Return")
        desk.windowed(f"{label}, next start")
        desk.quit()
        app.wait_exit(10)

        keep_absent(s, config)
        app, desk = desk_for(self.start(config))
        desk.to_laptop()
        s.key("shift+F5")
        absent = desk.where(f"{label}, a kept screen not there: Shift+F5 fills the window's own", laptop, projector)
        t.check(not any(w["title"] not in (wl.TITLE, wl.CONSOLE) for w in desk.windows()),
                f"{label}: and nothing is said, no window but the stage and the console ({desk.windows()})")
        allowed["kept"] = kept and absent
        desk.quit()
        app.wait_exit(10)
        return allowed


class SwayScreens(wl.SwayDesk):
    def __init__(self, t, session, app, laptop):
        super().__init__(t, session, app)
        self.laptop = laptop

    def windows(self):
        return self.s.windows(self.app.pid)

    def to_laptop(self):
        self.placed = self.place(f"sway", self.laptop)

    def where(self, label, stage, console):
        ok, _ = self.wait_window(wl.TITLE, lambda w: w and w["fullscreen"] and w["output"] == stage,
                                 f"{label}: the stage fills {stage}")
        ok2, _ = self.wait_window(wl.CONSOLE, lambda w: w and w["fullscreen"] and w["output"] == console,
                                  f"{label}: the console fills {console}")
        return ok and ok2

    def windowed(self, label):
        # sway keeps the window on the output it moved it to for full screen:
        # a Wayland client cannot take it back.
        _, window = self.wait_window(wl.TITLE, lambda w: w and not w["fullscreen"],
                                     f"{label}: the window is windowed again")
        self.t.note(f"{label}: sway put the window back on {window and window['output']}"
                    f"{', with the keys' if window and window['focused'] else ', the keys left on the other output'}")
        self.wait_window(wl.CONSOLE, lambda w: w is None, f"{label}: the console closes")

    def quit(self):
        # The keys may have stayed on the output the console was on.
        self.s.command(f'title="^{wl.TITLE}$"', "focus")
        self.s.key("alt+F4")


def on_sway(t, args, results):
    projector, laptop = "HEADLESS-1", "HEADLESS-2"
    floating = f'for_window [title="^{wl.TITLE}$"] floating enable'
    with e2e.sway([(1024, 768, 0, 0, 1), (1280, 1024, 1024, 0, 1)], [floating]) as s:
        t.require(sorted(s.outputs()) == [projector, laptop], f"sway: two outputs ({s.outputs()})")
        data = s.data_folder("data", wl.DATA)

        def start(config):
            return s.start(args.binary, cwd=data, env=dict(wl.REPORTING, XDG_CONFIG_HOME=config))

        def desk_for(app):
            s.window(app, wl.TITLE)
            return app, SwayScreens(t, s, app, laptop)

        results["sway"] = Scenario(t, "sway", s, start, [projector, laptop], projector, laptop).run(desk_for)


class KWinScreens(wl.KWinDesk):
    def __init__(self, t, session, app, laptop):
        super().__init__(t, session, app)
        self.laptop = laptop

    def windows(self):
        return self.k.windows(self.app.pid)

    def to_laptop(self):
        self.wait_window(wl.TITLE, lambda w: w is not None, "KWin: the window shows")
        self.placed = self.place("KWin", self.laptop)

    def where(self, label, stage, console):
        ok, _ = self.wait_window(wl.TITLE, lambda w: w and w["fullscreen"] and w["rect"] == self.area(stage),
                                 f"{label}: the stage fills {stage}, {self.area(stage)}")
        ok2, _ = self.wait_window(wl.CONSOLE, lambda w: w and w["fullscreen"] and w["rect"] == self.area(console),
                                  f"{label}: the console fills {console}")
        return ok and ok2

    def windowed(self, label):
        _, window = self.wait_window(wl.TITLE, lambda w: w and not w["fullscreen"],
                                     f"{label}: the window is windowed again")
        self.t.note(f"{label}: KWin put the window back at {window and window['rect']}")
        self.wait_window(wl.CONSOLE, lambda w: w is None, f"{label}: the console closes")

    def quit(self):
        self.k.key("alt+F4")


def on_kwin(t, args, results):
    probe = os.environ.get("TESSARAN_WAYLAND_PROBE")
    if not probe:
        t.fatal("KWin: no tessaran_wayland_probe (built where plasma-wayland-protocols is installed)")
    laptop, projector = "Virtual-0", "Virtual-1"
    with e2e.kwin(probe=probe) as k:
        data = k.data_folder("data", wl.DATA)

        def start(config):
            return k.start(args.binary, cwd=data, env=dict(wl.REPORTING, XDG_CONFIG_HOME=config))

        def desk_for(app):
            return app, KWinScreens(t, k, app, laptop)

        # The menu lists the screens in Qt's order, the laptop's first here.
        results["KWin"] = Scenario(t, "KWin", k, start, [laptop, projector], projector, laptop).run(desk_for)


class MutterScreens(wl.MutterDesk):
    """Where the windows are from the program's own account of what mutter told it."""

    def __init__(self, t, session, app, portal_log, laptop, sizes):
        super().__init__(t, session, app, portal_log)
        self.laptop, self.output_sizes = laptop, sizes

    def windows(self):
        return []  # mutter shows its windows to nobody; the program's account says what opened

    def to_laptop(self):
        # Keys pressed before mutter gives the window the keyboard are lost.
        self.wait_report(f"stage: windowed on {self.laptop}, active; console: closed",
                         f"mutter: the window shows on {self.laptop}, under the pointer, with the keys", active=True)

    def sizes(self):
        lines = [line.split(": ", 1)[1] for line in self.app.log().splitlines()
                 if line.startswith("tessaran.presentation.size: ")]
        return lines[-1] if lines else None

    def where(self, label, stage, console):
        """The program's account says which output each window entered, and
        the sizes mutter gave them which output each fills."""
        entered = self.wait_report(f"stage: full screen on {stage}; console: full screen on {console}",
                                   f"{label}: the stage entered {stage}, the console {console}")
        size = self.output_sizes
        want = "stage {}×{}; console {}×{}".format(*size[stage], *size[console])
        filled = e2e.wait_for(lambda: self.sizes() == want, wl.SWITCH, 0.1)
        return self.t.check(filled, f"{label}: and mutter sized them so, {want} ({self.sizes()})") and entered

    def windowed(self, label):
        ok = e2e.wait_for(lambda: (self.report() or "").startswith("stage: windowed on ")
                          and self.report().endswith("console: closed"), wl.SWITCH, 0.1)
        self.t.check(ok, f"{label}: the window is windowed again, the console closed ({self.report()})")

    def quit(self):
        self.m.key("alt+F4")


def on_mutter(t, args, results):
    standin = os.environ.get("TESSARAN_SCREENSAVER_STANDIN")
    if not standin:
        t.fatal("mutter: no stand-in portal (TESSARAN_SCREENSAVER_STANDIN)")
    # mutter puts a new window on the monitor under the pointer, Meta-0: the
    # window starts there, and the scenario's "laptop" is that monitor.
    laptop, projector = "Meta-0", "Meta-1"
    sizes = {laptop: wl.PROJECTOR, projector: wl.LAPTOP}  # (width, height) of each
    services = {"org.freedesktop.portal.Desktop": [standin, "--portal", "--log", "{work}/portal.log"]}
    with e2e.mutter_wayland([wl.PROJECTOR, wl.LAPTOP], services) as m:
        m.lay_out([(laptop, 0, False), (projector, wl.PROJECTOR[0], True)])
        data = m.data_folder("data", wl.DATA)

        def start(config):
            return m.start(args.binary, cwd=data, env=dict(SIZES, XDG_CONFIG_HOME=config))

        def desk_for(app):
            return app, MutterScreens(t, m, app, os.path.join(m.work, "portal.log"), laptop, sizes)

        results["mutter"] = Scenario(t, "mutter", m, start, [laptop, projector], projector, laptop).run(desk_for)


def report_table(t, results):
    """compositor: what each of the menu, the key and the kept choice allowed."""
    for name, allowed in results.items():
        t.note(f"{name}: " + ", ".join(f"{what} {'yes' if ok else 'no'}" for what, ok in allowed.items()))


def run(t, args):
    results = {}
    e2e.run_each(t, [
        ("Xorg dummy", lambda: x11(t, args, False)),
        ("Xorg dummy openbox", lambda: x11(t, args, True)),
        ("sway", lambda: on_sway(t, args, results)),
        ("KWin", lambda: on_kwin(t, args, results)),
        ("mutter", lambda: on_mutter(t, args, results)),
    ])
    report_table(t, results)


if __name__ == "__main__":
    e2e.main(run)
