// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/WindowManager.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Where the window belongs among the screens of the desktop, all rectangles
// in the desktop's coordinates (which may be negative left of or above the
// primary screen). Screens are listed primary first.

// Index of the screen holding most of `window`; when the window is on none,
// the screen nearest to it. -1 when there are no screens.
int ScreenHolding(const QRect& window, const QList<QRect>& screens);

// `window` where it is when at least half of it shows; otherwise moved, at
// its size, wholly onto the screen holding most of it, or the nearest.
QRect KeptOnScreen(const QRect& window, const QList<QRect>& screens);

// Index of the screen for the presenter's console beside a full-screen stage
// on screen `stage`: `former` (the screen the window was on before it came to
// the stage's), else the primary, else the first other one; never the
// stage's. -1 with fewer than two screens.
int ConsoleScreen(int stage, int former, int screenCount);

// What a screen is called and what it is, as the window system tells.
struct TScreenIdentity {
    QString Name;  // its connector: "HDMI-1", "eDP-1"
    QString Maker; // empty where the display does not say
    QString Model;
    QSize Size;    // in the screen's own pixels
};

// "HDMI-1: BenQ GW2480, 1920×1080"; "eDP-1: 1366×768" where the display
// names neither maker nor model.
QString ScreenLabel(const TScreenIdentity& screen);

// The screen the presenter chose for the stage, kept for the next start by
// its name and model: another projector on the same connector is not it.
struct TScreenChoice {
    QString Name;
    QString Model;
    friend bool operator==(const TScreenChoice&, const TScreenChoice&) = default;
};

TScreenChoice ChoiceOf(const TScreenIdentity& screen);

// Index of the chosen screen among `screens`; -1 without a choice or when
// that screen is not there.
int ChosenScreen(const QList<TScreenIdentity>& screens, const std::optional<TScreenChoice>& choice);

// The desktop as presentation mode finds it when it decides.
struct TDesktop {
    // Whether windows learn their place on the desktop (not on Wayland: there
    // a frame's position is made up and only its screen is known).
    bool PositionsKnown = true;
    platform::TFullScreenWay Way = platform::TFullScreenWay::WindowState;
    QList<QRect> Screens; // primary first
    // What each of Screens is, in the same order; empty where it does not matter.
    QList<TScreenIdentity> Identities {};
};

// Where a window is, as far as the window system tells: its frame, in the
// desktop's coordinates where positions are known, and the screen the window
// system says it is on (-1 when it names none).
struct TWindowPlace {
    QRect Frame;
    int Screen = -1;
};

// Index of the screen a window is on: the one holding most of it where
// positions are known, else the one the window system names, else the first.
// -1 with no screens.
int ScreenOf(const TDesktop& desktop, const TWindowPlace& window);

// What going full screen does.
struct TFullScreenPlan {
    int AudienceScreen = -1; // the screen the stage fills
    int ConsoleScreen = -1;  // the presenter's console; -1 for none
};

// Full screen for a window at `window`, the presenter having worked on
// screen `former` before (-1 if unknown): the stage fills the screen chosen
// where it is there, else the window's own screen; the console goes on the
// window's own screen when the stage went elsewhere, else on the one
// `ConsoleScreen` picks.
TFullScreenPlan PlanFullScreen(const TDesktop& desktop, const TWindowPlace& window, int former,
    const std::optional<TScreenChoice>& choice = std::nullopt);

// The full-screen stage on screen `stage` moved to screen `target`; the
// console, on screen `console` (-1: none), stays where it is unless the stage
// comes there, and then takes the stage's old screen.
TFullScreenPlan PlanMove(const TDesktop& desktop, int stage, int console, int target);

// The same to the next screen, after the last the first. With one screen
// nothing moves.
TFullScreenPlan PlanSwap(const TDesktop& desktop, int stage, int console);

// What follows a screen coming, going or changing.
struct TScreensPlan {
    bool CloseConsole = false;
    int ConsoleScreen = -1;        // the console moves there, off the stage's screen; -1 to leave it
    std::optional<int> Refill;     // the stage fills this screen again by its own geometry
    std::optional<QPoint> MoveTo;  // the window comes back onto a screen: its frame's new top left
};

// `console` is where the console is, if open. A full-screen stage follows
// its screen by itself where the window system acts on the state; the
// console closes with fewer than two screens; a window left off every
// screen comes back where the program may place windows.
TScreensPlan PlanScreensChanged(const TDesktop& desktop, bool fullScreen, const TWindowPlace& window,
    const std::optional<TWindowPlace>& console, int former);
