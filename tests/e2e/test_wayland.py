#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The projector flow with the program as a native Wayland client, one
session per compositor, run headless with two outputs: the projector
(1024 × 768 at 0,0) and the laptop's screen (1280 × 1024 at 1024,0).

On each: the window placed on the projector, Alt+Enter fills the projector
and the console opens on the laptop's screen, idle is inhibited, a field is
revealed, the blank key blacks out the stage and brings it back, a held Enter
reveals one field, Alt+Enter puts the window back at its place; the same with
the window on the laptop's screen; the compositor dropping full screen by
itself, which the console and the idle hold follow; where the compositor can
switch an output off, the projector switched off under the full-screen stage.

sway: windows, outputs and the idle inhibition from its IPC, keys with
wtype, pictures with grim. The laptop's output runs at scale 2, where the
stage must be drawn at the output's full resolution, sharp. Its headless
outputs cannot be switched off.

KWin: two outputs of one size, windows through its scripting, keys and idle
notifications through tessaran_wayland_probe, outputs switched with
kscreen-doctor; a held key is counted in the record. No pictures.

mutter: shows its windows to no outside tool, so where the stage and the
console are comes from the program's own account of what mutter told it
(QT_LOGGING_RULES="tessaran.presentation.debug=true"); keys through a
RemoteDesktop session, monitors through its display settings, idle through
a stand-in desktop portal that the session bus starts on the first call.
"""

import os

import tessaran_e2e as e2e
from tessaran_e2e import PURPLE, WHITE
from test_heldkey import fields_shown

# One entry has a fifth field, for the console only; more entries follow.
DATA = "No.030,営業推進部,後藤　舞,特別賞　社長賞,ごとう まい\n" + "".join(
    f"No.{n:03},営業部,社員 {n},{n}等\n" for n in range(31, 40))
PROJECTOR = (1024, 768)
LAPTOP = (1280, 1024)
TITLE = "Tessaran"
CONSOLE = "Tessaran 司会者画面"
PENDING = e2e.colour(200, 40, 0)  # the console's fields not seen yet
BLACK = e2e.colour(0, 0, 0)
# Generous for a machine whose cores are busy; each wait ends when its condition holds.
SWITCH = 20
# The program's account of where its windows went, one line each time.
REPORTING = {"QT_LOGGING_RULES": "tessaran.presentation.debug=true"}


def reports(app):
    """The program's accounts so far: "stage: full screen on X; console: ..."."""
    return [line.split(": ", 1)[1] for line in app.log().splitlines() if line.startswith("tessaran.presentation: ")]


def check_console_opened(t, label, app, times):
    """The console opened once per switch to full screen: a compositor
    telling the window's state in several steps must not close and open it
    again in between."""
    opened, was_open = 0, False
    for report in reports(app):
        is_open = not report.endswith("console: closed")
        opened += is_open and not was_open
        was_open = is_open
    if not t.check(opened == times, f"{label}: the console opened {times} times, once per switch to full screen "
                   f"({opened})"):
        for report in reports(app):
            t.note(report)


def stage_rect(shot, window=None):
    """(x, y, w, h) of the stage in a window at `window` (x, y, w, h in the
    picture's pixels; default: all of it): below the menu bar, which full
    screen keeps, from the first white row a third of the way across (left
    of the fan)."""
    x, y, w, h = window or (0, 0, shot.image.width, shot.image.height)
    for row in range(y, y + h // 4):
        if shot.pixel(x + w // 3, row) == (255, 255, 255):
            return (x, row, w, y + h - row)
    raise e2e.Fatal("no stage below the menu bar")


def bare_backdrop(shot, rect):
    """The bare backdrop over all of `rect`: its fan out to the lower right
    corner, white in the upper left quarter."""
    x, y, w, h = rect
    fan = shot.find(PURPLE, (x + w // 2, y + h // 2, x + w, y + h))
    white = (x, y, x + w // 2, y + h // 2)
    return (fan.count > 5 * min(w, h) and fan.box[2] >= x + w - 2 and fan.box[3] >= y + h - 2
            and shot.count(WHITE, white) == (w // 2) * (h // 2))


def sharp_at_2x(shot, box):
    """How much of the text in `box` is drawn at the output's own pixels: the
    share of 2 × 2 blocks holding text whose four pixels differ. A picture
    drawn at half the size and scaled up has none."""
    left, top, right, bottom = box
    image = shot.crop(box).image.convert("L")
    pixels = image.load()
    text = differing = 0
    for y in range(0, (bottom - top) // 2 * 2, 2):
        for x in range(0, (right - left) // 2 * 2, 2):
            block = (pixels[x, y], pixels[x + 1, y], pixels[x, y + 1], pixels[x + 1, y + 1])
            if min(block) < 100:
                text += 1
                differing += len(set(block)) > 1
    return differing / text if text else 0.0


# --- sway ------------------------------------------------------------------------


class Desk:
    """A compositor's session and the program on it, for the scenario's steps."""

    def __init__(self, t, session, app):
        self.t = t
        self.session = session
        self.app = app

    def wait_window(self, title, want, what):
        """Waits until the program's window called `title` (None if there is
        none) matches `want(window)`; checks that it did."""
        seen = [None]

        def reached():
            seen[0] = next((w for w in self.session.windows(self.app.pid) if w["title"] == title), None)
            return want(seen[0])

        ok = e2e.wait_for(reached, SWITCH, 0.1)
        return self.t.check(ok, f"{what} (seen {seen[0]})"), seen[0]


class SwayDesk(Desk):
    """The scenario's steps on sway."""

    def __init__(self, t, session, app):
        super().__init__(t, session, app)
        self.s = session

    def place(self, label, output):
        """Floats the window at 100, 100 on the output, as the presenter drags it there."""
        ox, oy = self.s.outputs()[output][:2]
        self.s.command(f'title="^{TITLE}$"', f"floating enable, move absolute position {ox + 100} {oy + 100}")
        ok, window = self.wait_window(TITLE, lambda w: w and w["output"] == output and not w["fullscreen"]
                                      and w["rect"][0] >= ox + 100 and w["rect"][1] >= oy + 100,
                                      f"{label}: the window floats on {output}")
        if not ok:
            raise e2e.Fatal(f"{label}: window not placed")
        return window["rect"]

    def full_screen(self, label, stage, console):
        """Alt+Enter: waits for the stage on `stage` and the console on `console`."""
        area = self.s.outputs()[stage][:4]
        self.s.key("alt+Return")
        ok, _ = self.wait_window(TITLE, lambda w: w and w["fullscreen"] and w["output"] == stage
                                 and w["rect"] == area, f"{label}: Alt+Enter fills {stage}, {area}")
        if not ok:
            raise e2e.Fatal(f"{label}: no full screen")
        self.wait_window(CONSOLE, lambda w: w and w["fullscreen"] and w["output"] == console,
                         f"{label}: the console fills {console}")
        self.wait_window(TITLE, lambda w: w and w["inhibit_idle"], f"{label}: idle is inhibited")

    def windowed(self, label, placed, how="Alt+Enter"):
        """Waits for the window back at `placed`, no console, idle free."""
        self.wait_window(TITLE, lambda w: w and not w["fullscreen"] and w["rect"] == placed,
                         f"{label}: {how} puts the window back at {placed}")
        self.wait_window(CONSOLE, lambda w: w is None, f"{label}: the console closes")
        self.wait_window(TITLE, lambda w: w and not w["inhibit_idle"], f"{label}: idle is no longer inhibited")

    def reveal(self, label, stage, console, scale):
        """A field, the blank key both ways, a held Enter: checked in pictures."""
        t, s = self.t, self.s
        ok, shot = s.settled(stage)
        rect = stage_rect(shot)
        x, y, w, h = rect
        t.check(bare_backdrop(shot, rect), f"{label}: the bare stage covers {stage} at its full resolution "
                f"{shot.image.size}", shot)
        _, bands = e2e.stage_bands(*rect)
        before = fields_shown(shot, bands)

        s.key("Return")
        ok, shot = s.wait_shot(stage, lambda p: sum(fields_shown(p, bands)) == sum(before) % 4 + 1, SWITCH)
        t.check(ok, f"{label}: Enter reveals a field", shot)
        _, shown = s.settled(stage)
        if scale == 2:
            drawn = fields_shown(shown, bands).count(True) - 1
            share = sharp_at_2x(shown, bands[drawn])
            t.check(share > 0.25, f"{label}: field {drawn + 1} is drawn at the output's own pixels "
                    f"({share:.0%} of its 2 × 2 blocks differ within)", shown)
        if not before[1]:
            _, panel = s.settled(console)
            t.check(panel.count(PENDING) > 0, f"{label}: the console marks the fields the audience "
                    "has not seen yet", panel)

        below_menu = (x, y, x + w, y + h)
        s.key("b")
        ok, black = s.wait_shot(stage, lambda p: p.count(BLACK, below_menu) == w * h, SWITCH)
        t.check(ok, f"{label}: B turns the stage black", black)
        s.key("b")
        ok, back = s.wait_shot(stage, lambda p: p.same_as(shown), SWITCH)
        t.check(ok, f"{label}: B again brings it back as it was", back)

        revealed = fields_shown(shown, bands)
        s.hold("Return", 1.5)
        _, held = s.settled(stage)
        now = fields_shown(held, bands)
        want = sum(revealed) % 4 + 1
        t.check(sum(now) == want and now[:want] == [True] * want,
                f"{label}: a held Enter reveals one field ({revealed} -> {now})", held)
        # The rest of the entry: with all four fields shown, the next switch
        # clears the stage, and the next round starts on the bare backdrop.
        for _ in range(4 - sum(now)):
            s.key("Return")
        ok, shot = s.wait_shot(stage, lambda p: fields_shown(p, bands) == [True] * 4, SWITCH)
        t.check(ok, f"{label}: Enter reveals the rest of the entry", shot)

    def windowed_stage(self, label, output, placed, scale):
        """The stage in the window, on an output of another scale than the
        one it came from: drawn anew at this output's pixels."""
        ox, oy = self.s.outputs()[output][:2]
        x, y, w, h = placed
        _, shot = self.s.settled(output)
        rect = stage_rect(shot, ((x - ox) * scale, (y - oy) * scale, w * scale, h * scale))
        self.t.check(bare_backdrop(shot, rect), f"{label}: the window's stage is drawn at the output's "
                     f"scale, {rect[2]} × {rect[3]} pixels", shot)

    def round_trip(self, label, stage, console, scale):
        placed = self.place(label, stage)
        if scale != 1:
            self.windowed_stage(label, stage, placed, scale)
        self.full_screen(label, stage, console)
        self.reveal(label, stage, console, scale)
        self.s.key("alt+Return")
        self.windowed(label, placed)
        return placed

    def dropped_by_compositor(self, label, stage, console):
        """The compositor leaves full screen by itself: all follows, and
        Alt+Enter then switches from there; and the other way round."""
        placed = self.place(label, stage)
        self.full_screen(label, stage, console)
        self.s.command(f'title="^{TITLE}$"', "fullscreen disable")
        self.windowed(label, placed, "the compositor leaving full screen")
        self.full_screen(f"{label}, then Alt+Enter", stage, console)
        self.s.key("alt+Return")
        self.windowed(f"{label}, then Alt+Enter", placed)
        self.s.command(f'title="^{TITLE}$"', "fullscreen enable")
        self.wait_window(CONSOLE, lambda w: w and w["output"] == console,
                         f"{label}: the compositor going full screen opens the console on {console}")
        self.wait_window(TITLE, lambda w: w and w["inhibit_idle"], f"{label}: and inhibits idle")
        self.s.key("alt+Return")
        self.windowed(f"{label}, compositor's full screen then Alt+Enter", placed)


def on_sway(t, args):
    projector, laptop = "HEADLESS-1", "HEADLESS-2"
    # The window floats from the start, as a presenter's would. Floated only
    # after sway has tiled it, sway may keep the tiled size as the one to
    # come back to from full screen, when the client had yet to take it.
    floating = f'for_window [title="^{TITLE}$"] floating enable'
    with e2e.sway([(1024, 768, 0, 0, 1), (2560, 2048, 1024, 0, 2)], [floating]) as s:
        t.require(s.outputs() == {projector: (0, 0, 1024, 768, 1.0), laptop: (1024, 0, 1280, 1024, 2.0)},
                  f"sway: the projector and the laptop's screen at scale 2 ({s.outputs()})")
        app = s.start(args.binary, cwd=s.data_folder("data", DATA), env=REPORTING)
        window = s.window(app, TITLE)
        t.check(window["shell"] == "xdg_shell", f"sway: the program is a native Wayland client ({window['shell']})")
        desk = SwayDesk(t, s, app)
        desk.round_trip("sway, projector", projector, laptop, 1)
        desk.round_trip("sway, laptop at scale 2", laptop, projector, 2)
        desk.dropped_by_compositor("sway, projector", projector, laptop)
        check_console_opened(t, "sway", app, 5)
        # sway 1.7's headless outputs refuse to be switched off ("Failed to
        # commit output"), so pulling the projector is left to the others.
        s.key("alt+F4")
        t.check(app.wait_exit(10) == 0, f"sway: Alt+F4 quits with code 0 ({app.process.returncode})")


# --- KWin --------------------------------------------------------------------------


class KWinDesk(Desk):
    """The scenario's steps on KWin: geometry and state from KWin itself, idle
    from its idle notifications, a held key from the record (no pictures)."""

    def __init__(self, t, session, app):
        super().__init__(t, session, app)
        self.k = session

    def area(self, output):
        return self.k.outputs()[output][:4]

    def place(self, label, output):
        ox, oy = self.area(output)[:2]
        self.k.move(self.app.pid, TITLE, ox + 100, oy + 100)
        ok, window = self.wait_window(TITLE, lambda w: w and w["rect"][:2] == (ox + 100, oy + 100),
                                      f"{label}: the window moved to {ox + 100}, {oy + 100} on {output}")
        if not ok:
            raise e2e.Fatal(f"{label}: window not placed")
        return window["rect"]

    def idle_held(self, label, held):
        """Whether the seat goes idle a second after the last key, as it must not while held."""
        idles = self.k.idle_after(1000, 3)
        self.t.check(idles != held, f"{label}: " + ("idle is inhibited" if held else "idle is no longer inhibited"))

    def full_screen(self, label, stage, console):
        self.k.key("alt+Return")
        ok, _ = self.wait_window(TITLE, lambda w: w and w["fullscreen"] and w["rect"] == self.area(stage),
                                 f"{label}: Alt+Enter fills {stage}, {self.area(stage)}")
        if not ok:
            raise e2e.Fatal(f"{label}: no full screen")
        self.wait_window(CONSOLE, lambda w: w and w["fullscreen"] and w["rect"] == self.area(console),
                         f"{label}: the console fills {console}")
        self.idle_held(label, True)

    def windowed(self, label, placed, how="Alt+Enter"):
        self.wait_window(TITLE, lambda w: w and not w["fullscreen"] and w["rect"] == placed,
                         f"{label}: {how} puts the window back at {placed}")
        self.wait_window(CONSOLE, lambda w: w is None, f"{label}: the console closes")
        self.idle_held(label, False)

    def held_enter(self, label):
        """The draw key held: the record gains one draw, not one per repeat."""
        t, k, app = self.t, self.k, self.app
        before = app.draws_recorded()
        # To the end of the entry drawn last, so the hold's first press draws.
        if before:
            k.key("Return", "Return", "Return")
        k.hold("Return", 1.5)
        drawn = e2e.wait_for(lambda: app.draws_recorded() > before and app.draws_recorded(), SWITCH, 0.1)
        # Anything more a repeat drew would have followed within the time of a press.
        k.key("shift")
        t.check(app.draws_recorded() == before + 1, f"{label}: a held Enter draws one entry "
                f"({before} -> {drawn} -> {app.draws_recorded()} in the record)")

    def round_trip(self, label, stage, console):
        placed = self.place(label, stage)
        self.full_screen(label, stage, console)
        self.held_enter(label)
        self.k.key("alt+Return")
        self.windowed(label, placed)

    def set_full_screen(self, on):
        self.k.script(f"""
for (const c of workspace.clientList())
    if (c.pid == {self.app.pid} && c.caption == {TITLE!r})
        c.fullScreen = {str(on).lower()};
say("done");
""")

    def dropped_by_compositor(self, label, stage, console):
        placed = self.place(label, stage)
        self.full_screen(label, stage, console)
        self.set_full_screen(False)
        self.windowed(label, placed, "the compositor leaving full screen")
        self.full_screen(f"{label}, then Alt+Enter", stage, console)
        self.k.key("alt+Return")
        self.windowed(f"{label}, then Alt+Enter", placed)
        self.set_full_screen(True)
        self.wait_window(CONSOLE, lambda w: w and w["rect"] == self.area(console),
                         f"{label}: the compositor going full screen opens the console on {console}")
        self.idle_held(label, True)
        self.k.key("alt+Return")
        self.windowed(f"{label}, compositor's full screen then Alt+Enter", placed)

    def pulled(self, label, stage, laptop):
        """The projector switched off under the full-screen stage."""
        placed = self.place(label, stage)
        self.full_screen(label, stage, laptop)
        self.k.configure_outputs(f"output.{stage}.disable")
        self.t.require(e2e.wait_for(lambda: list(self.k.outputs()) == [laptop], SWITCH),
                       f"{label}: the projector is switched off ({self.k.outputs()})")
        left = self.area(laptop)
        self.wait_window(TITLE, lambda w: w and w["fullscreen"] and w["rect"] == left,
                         f"{label}: the stage fills the screen left, {left}")
        self.wait_window(CONSOLE, lambda w: w is None, f"{label}: the console closes")
        self.k.key("alt+Return")
        lx, ly, lw, lh = left

        def back_on_screen(w):
            if not w or w["fullscreen"] or w["rect"][2:] != placed[2:]:
                return False
            x, y, width, height = w["rect"]
            return lx <= x and ly <= y and x + width <= lx + lw and y + height <= ly + lh
        self.wait_window(TITLE, back_on_screen, f"{label}: Alt+Enter puts the window, at its size "
                         f"{placed[2:]}, on the screen left")
        self.t.check(self.app.alive, f"{label}: the program is still running")


def on_kwin(t, args):
    probe = os.environ.get("TESSARAN_WAYLAND_PROBE")
    if not probe:
        t.fatal("KWin: no tessaran_wayland_probe (built where plasma-wayland-protocols is installed)")
    # KWin's virtual outputs are all of one size, side by side: the laptop's
    # screen first, the projector right of it.
    laptop, projector = "Virtual-0", "Virtual-1"
    with e2e.kwin(probe=probe) as k:
        app = k.start(args.binary, cwd=k.data_folder("data", DATA), env=REPORTING)
        desk = KWinDesk(t, k, app)
        desk.wait_window(TITLE, lambda w: w is not None, "KWin: the program shows its window as a native "
                         "Wayland client (no X display to go to)")
        desk.round_trip("KWin, projector", projector, laptop)
        desk.round_trip("KWin, laptop", laptop, projector)
        desk.dropped_by_compositor("KWin, projector", projector, laptop)
        check_console_opened(t, "KWin", app, 5)
        desk.pulled("KWin, projector pulled", projector, laptop)
        k.key("alt+F4")
        t.check(app.wait_exit(10) == 0, f"KWin: Alt+F4 quits with code 0 ({app.process.returncode})")


# --- mutter --------------------------------------------------------------------------


class MutterDesk:
    """The scenario's steps on mutter, which shows its windows to nobody: where
    the stage and the console are comes from the program's own account of
    what mutter told it (the outputs each window entered, its full-screen
    state); idle from the stand-in desktop portal the session bus started."""

    def __init__(self, t, session, app, portal_log):
        self.t = t
        self.m = session
        self.app = app
        self.portal_log = portal_log

    def report(self, active=False):
        """The program's last account: "stage: full screen on Meta-0;
        console: ...", without which window has the keys unless `active`."""
        lines = reports(self.app)
        last = lines[-1] if lines else None
        return last if active or last is None else last.replace(", active", "")

    def wait_report(self, want, what, active=False):
        ok = e2e.wait_for(lambda: self.report(active) == want, SWITCH, 0.1)
        return self.t.check(ok, f"{what} ({self.report(True)})")

    def portal_calls(self):
        if not os.path.exists(self.portal_log):
            return []
        with open(self.portal_log, encoding="utf-8") as f:
            return [line.split(" ")[0] for line in f.read().splitlines() if line != "ready"]

    def full_screen(self, label, stage, console):
        inhibits = self.portal_calls().count("Inhibit")
        self.m.key("alt+Return")
        if not self.wait_report(f"stage: full screen on {stage}; console: full screen on {console}",
                                f"{label}: Alt+Enter fills {stage}, the console {console}"):
            raise e2e.Fatal(f"{label}: no full screen")
        held = e2e.wait_for(lambda: self.portal_calls().count("Inhibit") == inhibits + 1, SWITCH, 0.1)
        self.t.check(held, f"{label}: idle is inhibited through the desktop portal, which the bus started "
                     f"({self.portal_calls()})")

    def windowed(self, label, output):
        self.m.key("alt+Return")
        self.wait_report(f"stage: windowed on {output}; console: closed", f"{label}: Alt+Enter puts the window "
                         f"back on {output}, the console closes")
        given = e2e.wait_for(lambda: self.portal_calls().count("Close") == self.portal_calls().count("Inhibit"),
                             SWITCH, 0.1)
        self.t.check(given, f"{label}: the portal's inhibition is given back ({self.portal_calls()})")

    def held_enter(self, label):
        app = self.app
        before = app.draws_recorded()
        if before:
            self.m.key("Return", "Return", "Return")
        self.m.hold("Return", 1.5)
        drawn = e2e.wait_for(lambda: app.draws_recorded() > before and app.draws_recorded(), SWITCH, 0.1)
        self.m.key("shift")
        self.t.check(app.draws_recorded() == before + 1, f"{label}: a held Enter draws one entry "
                     f"({before} -> {drawn} -> {app.draws_recorded()} in the record)")

    def round_trip(self, label, stage, console):
        self.full_screen(label, stage, console)
        self.held_enter(label)
        self.windowed(label, stage)

    def move(self, label, key, output):
        """Moves the window to the monitor beside, with mutter's own keys."""
        self.m.key(key)
        if not self.wait_report(f"stage: windowed on {output}; console: closed", f"{label}: {key} takes the "
                                f"window to {output}"):
            raise e2e.Fatal(f"{label}: window not moved")


def on_mutter(t, args):
    standin = os.environ.get("TESSARAN_SCREENSAVER_STANDIN")
    if not standin:
        t.fatal("mutter: no stand-in portal (TESSARAN_SCREENSAVER_STANDIN)")
    projector, laptop = "Meta-0", "Meta-1"
    services = {"org.freedesktop.portal.Desktop": [standin, "--portal", "--log", "{work}/portal.log"]}
    with e2e.mutter_wayland([PROJECTOR, LAPTOP], services) as m:
        m.lay_out([(projector, 0, False), (laptop, PROJECTOR[0], True)])
        app = m.start(args.binary, cwd=m.data_folder("data", DATA), env=REPORTING)
        desk = MutterDesk(t, m, app, os.path.join(m.work, "portal.log"))
        # mutter puts a new window on the monitor under the pointer, the projector's.
        desk.wait_report(f"stage: windowed on {projector}; console: closed",
                         "mutter: the program shows its window as a native Wayland client")
        desk.round_trip("mutter, projector", projector, laptop)
        desk.move("mutter", "super+shift+Right", laptop)
        desk.round_trip("mutter, laptop", laptop, projector)
        desk.move("mutter", "super+shift+Left", projector)
        desk.full_screen("mutter, projector pulled", projector, laptop)
        m.lay_out([(laptop, 0, True)])
        desk.wait_report(f"stage: full screen on {laptop}; console: closed",
                         "mutter, projector pulled: the stage fills the laptop's screen, the console closes")
        desk.windowed("mutter, projector pulled", laptop)
        t.check(app.alive, "mutter: the program is still running")
        check_console_opened(t, "mutter", app, 3)
        # Shown anew there, the window has the keys again once mutter gives them.
        desk.wait_report(f"stage: windowed on {laptop}, active; console: closed",
                         "mutter: the window has the keys", active=True)
        m.key("alt+F4")
        t.check(app.wait_exit(10) == 0, f"mutter: Alt+F4 quits with code 0 ({app.process.returncode})")


COMPOSITORS = [
    ("sway", on_sway),
    ("KWin", on_kwin),
    ("mutter", on_mutter),
]


def run(t, args):
    e2e.run_each(t, [(label, lambda case=case: case(t, args)) for label, case in COMPOSITORS])


if __name__ == "__main__":
    e2e.main(run)
