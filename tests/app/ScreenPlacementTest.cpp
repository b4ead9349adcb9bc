// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenPlacement.h"

#include <gtest/gtest.h>

namespace {

// A laptop panel with a projector on one side of it.
const QRect Laptop(0, 0, 1280, 1024);
// Starts at x 1280, right after the laptop's last column 1279, so the two touch without
// overlapping. A window 654 wide at x 1000 has 280 columns on the laptop and 374 here; at x 900 it
// has 380 there and 274 here. The "across both" rows rest on these shares.
const QRect Right(1280, 0, 1024, 768);
// Set 100 lower than the laptop, so a window brought back to this screen's top left corner lands
// at y 100 and not at 0.
const QRect Left(-1024, 100, 1024, 768);
// Ends at y -1, just above the laptop's first row, so a window at y -700 that is 565 high lies
// wholly on it.
const QRect Above(128, -768, 1024, 768);

// A row for KeptOnScreen; the other tests declare row types of their own inside their bodies.
struct Case {
    const char* name;
    QRect window;
    QList<QRect> screens;
    QRect expected;
};

} // namespace

// Where positions are known (X) the stage fills the screen holding most of
// the window; where they are not (Wayland: the frame's position is made up,
// always on the first screen) the one the window system says it is on. The
// console goes on another.
TEST(ScreenPlacement, FullScreenFillsTheWindowsScreenAndTheConsoleAnother)
{
    struct PlanCase {
        const char* name;
        bool positionsKnown;
        QRect frame;
        // May be -1 for none, or point past the end of screens when that screen has gone; without
        // positions both fall back to screen 0.
        int windowScreen; // as the window system names it
        QList<QRect> screens;
        // Index into screens, as is console; -1 means there is none to use. The console gets -1 as
        // soon as there are fewer than two screens.
        int audience;
        int console;
    };
    // Covers x 192 to 845, so it lies wholly on the laptop. A row that pairs it with window screen
    // 1 therefore shows which of the two decides: the laptop when positions are known, the
    // projector when they are not.
    const QRect placed(192, 107, 654, 565); // where a Wayland client thinks it is, wherever it is
    // Several rows set the frame against the screen named, so a plan that reads the wrong one
    // fails. For the window off every screen, its right edge is at x -1501, 477 short of the left
    // screen and 1501 short of the laptop, hence screen 1.
    const PlanCase cases[] = {
        {"on the laptop", true, placed, 0, {Laptop, Right}, 0, 1},
        {"on the projector right of it", true, QRect(1400, 100, 654, 565), 1, {Laptop, Right}, 1, 0},
        {"across both, mostly right", true, QRect(1000, 100, 654, 565), 0, {Laptop, Right}, 1, 0},
        {"across both, mostly left", true, QRect(900, 100, 654, 565), 1, {Laptop, Right}, 0, 1},
        {"left of the primary, negative x", true, QRect(-900, 200, 654, 565), 1, {Laptop, Left}, 1, 0},
        {"above the primary, negative y", true, QRect(300, -700, 654, 565), 1, {Laptop, Above}, 1, 0},
        {"already full screen there", true, Right, 1, {Laptop, Right}, 1, 0},
        {"its screen switched to a smaller mode", true, Right, 1, {Laptop, QRect(1280, 0, 800, 600)}, 1, 0},
        {"off every screen: the nearest", true, QRect(-2000, 300, 500, 400), 0, {Laptop, Left}, 1, 0},
        {"the frame decides over the screen named", true, placed, 1, {Laptop, Right}, 0, 1},
        {"one screen: no console", true, placed, 0, {Laptop}, 0, -1},
        {"no screens at all", true, placed, -1, {}, -1, -1},
        {"no positions, on the projector", false, placed, 1, {Laptop, Right}, 1, 0},
        {"no positions, on the laptop", false, placed, 0, {Laptop, Right}, 0, 1},
        {"no positions, a frame made up on the projector", false, Right, 0, {Laptop, Right}, 0, 1},
        {"no positions, no screen named", false, placed, -1, {Laptop, Right}, 0, 1},
        {"no positions, a screen gone meanwhile", false, placed, 2, {Laptop, Right}, 0, 1},
        {"no positions, one screen", false, placed, 0, {Laptop}, 0, -1},
        {"no positions, no screens", false, placed, 0, {}, -1, -1},
    };
    for (const PlanCase& c : cases) {
        // All rows share the same expectations below, so the row's name is what tells a failure
        // apart. The expectations don't stop the loop, and the remaining rows still run.
        SCOPED_TRACE(c.name);
        // No identities are given, so the plan has just the rectangles and the window's place to
        // go by.
        const TDesktop desktop{c.positionsKnown, platform::TFullScreenWay::WindowState, c.screens};
        const TFullScreenPlan plan = PlanFullScreen(desktop, {c.frame, c.windowScreen}, -1);
        EXPECT_EQ(plan.AudienceScreen, c.audience);
        EXPECT_EQ(plan.ConsoleScreen, c.console);
    }
}

// After a screen came, went or changed: what the program does itself and
// what it leaves to the window system, by platform, state and screens.
TEST(ScreenPlacement, ScreensChangingAreFollowedWhereTheProgramMay)
{
    using platform::TFullScreenWay;
    struct FollowCase {
        const char* name;
        bool positionsKnown;
        TFullScreenWay way;
        bool fullScreen;
        // The window's frame and the index of its screen, counted in the new list: after the
        // projector is pulled the frame can still be the projector's while the index is already 0.
        TWindowPlace window;
        // Empty when no console is open.
        std::optional<TWindowPlace> console;
        QList<QRect> screens;
        TScreensPlan expected;
    };
    // Wholly on the projector. With the laptop alone it must move left until its right edge fits,
    // to x 1280 - 654 = 626, and keeps its y of 100.
    const QRect onProjector(1400, 100, 654, 565);
    // A default plan stands for doing nothing.
    const TScreensPlan nothing;
    // Each of these helpers sets just what its row expects and leaves the rest at the defaults, so
    // a row also fails when the plan asks for something more.
    const auto moveTo = [](QPoint to) { TScreensPlan plan; plan.MoveTo = to; return plan; };
    const auto consoleTo = [](int screen) { TScreensPlan plan; plan.ConsoleScreen = screen; return plan; };
    // With no refill the console closes and the stage is left to the window system; with an index
    // the program also fills that screen itself.
    const auto close = [](std::optional<int> refill) { TScreensPlan plan; plan.CloseConsole = true; plan.Refill = refill; return plan; };
    const auto refill = [](int screen) { TScreensPlan plan; plan.Refill = screen; return plan; };
    // Rows come in pairs that differ in one thing. The same pulled projector gives close without a
    // refill under WindowState and close(0) under Geometry. Under Geometry a 1024 by 768 stage on
    // a screen now 800 by 600 is refilled, while one that still matches its screen is left alone.
    const FollowCase cases[] = {
        {"windowed, still on a screen", true, TFullScreenWay::WindowState, false, {onProjector, 1}, {}, {Laptop, Right}, nothing},
        {"windowed, its screen pulled: back onto the laptop", true, TFullScreenWay::WindowState, false, {onProjector, 0}, {},
            {Laptop}, moveTo(QPoint(626, 100))},
        {"windowed, no positions: the compositor places it", false, TFullScreenWay::WindowState, false, {onProjector, 0}, {},
            {Laptop}, nothing},
        {"windowed with a console left over: it closes", true, TFullScreenWay::WindowState, false, {QRect(192, 107, 654, 565), 0},
            TWindowPlace{Right, 1}, {Laptop, Right}, close(std::nullopt)},
        {"full screen by a manager, projector pulled: the console closes", true, TFullScreenWay::WindowState, true,
            {Right, 0}, TWindowPlace{Laptop, 0}, {Laptop}, close(std::nullopt)},
        {"full screen on bare X, projector pulled: the stage fills the laptop", true, TFullScreenWay::Geometry, true,
            {Right, 0}, TWindowPlace{Laptop, 0}, {Laptop}, close(0)},
        {"full screen on bare X, the projector's mode changed", true, TFullScreenWay::Geometry, true, {Right, 1}, {},
            {Laptop, QRect(1280, 0, 800, 600)}, refill(1)},
        {"full screen on bare X, nothing changed for it", true, TFullScreenWay::Geometry, true, {Right, 1},
            TWindowPlace{Laptop, 0}, {Laptop, Right}, nothing},
        {"full screen, the console pushed onto the stage's screen", true, TFullScreenWay::WindowState, true, {Right, 1},
            TWindowPlace{QRect(1300, 0, 1280, 1024), 1}, {Laptop, Right}, consoleTo(0)},
        {"full screen, no positions, both on the projector", false, TFullScreenWay::WindowState, true,
            {QRect(0, 0, 1024, 768), 1}, TWindowPlace{QRect(0, 0, 1280, 1024), 1}, {Laptop, Right}, consoleTo(0)},
        {"full screen, no positions, each on its own", false, TFullScreenWay::WindowState, true,
            {QRect(0, 0, 1024, 768), 1}, TWindowPlace{QRect(0, 0, 1280, 1024), 0}, {Laptop, Right}, nothing},
        {"no screens at all", true, TFullScreenWay::Geometry, true, {Right, 1}, TWindowPlace{Laptop, 0}, {}, nothing},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TDesktop desktop{c.positionsKnown, c.way, c.screens};
        const TScreensPlan plan = PlanScreensChanged(desktop, c.fullScreen, c.window, c.console, -1);
        // The four parts are compared one by one, so a failure names the part that differs.
        EXPECT_EQ(plan.CloseConsole, c.expected.CloseConsole);
        EXPECT_EQ(plan.ConsoleScreen, c.expected.ConsoleScreen);
        EXPECT_EQ(plan.Refill, c.expected.Refill);
        EXPECT_EQ(plan.MoveTo, c.expected.MoveTo);
    }
}

// KeptOnScreen either returns the window as it was or moves it; its size stays the same even when
// no screen can hold it.
TEST(ScreenPlacement, WindowOffEveryScreenComesBackAtItsSize)
{
    // Some overlap isn't enough to stay: at x 1216 just 64 columns show and the window moves to
    // 626, whereas at 800, 600 it shows 480 by 424 and stays. A window of 1600 by 1200 can't fit
    // the laptop, so its top left corner goes to 0, 0 and the rest hangs over. With no screens
    // there is nothing to move it to.
    const Case cases[] = {
        {"on a screen stays", QRect(1400, 100, 654, 565), {Laptop, Right}, QRect(1400, 100, 654, 565)},
        {"half off the edge stays", QRect(800, 600, 654, 565), {Laptop}, QRect(800, 600, 654, 565)},
        {"across two screens stays", QRect(1000, 100, 654, 565), {Laptop, Right}, QRect(1000, 100, 654, 565)},
        {"on the pulled projector", QRect(1400, 100, 654, 565), {Laptop}, QRect(626, 100, 654, 565)},
        {"only a strip showing", QRect(1216, 100, 654, 565), {Laptop}, QRect(626, 100, 654, 565)},
        {"far above and left", QRect(-3000, -3000, 654, 565), {Laptop, Left}, QRect(-1024, 100, 654, 565)},
        {"larger than the screen left", QRect(1300, 50, 1600, 1200), {Laptop}, QRect(0, 0, 1600, 1200)},
        {"no screens at all", QRect(5000, 0, 654, 565), {}, QRect(5000, 0, 654, 565)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptOnScreen(c.window, c.screens), c.expected);
    }
}

// The console goes where the presenter worked before taking the window to the
// projector, else the primary screen, never onto the stage.
TEST(ScreenPlacement, ConsoleBesideTheStage)
{
    struct ConsoleCase {
        const char* name;
        int stage;
        // -1 when the window was never moved; it may also be an index that no longer exists.
        int former;
        int count;
        int expected;
    };
    // The former screen wins if it still exists and isn't the stage's. Otherwise the console takes
    // screen 0, or screen 1 when the stage is on 0. So former 5 of 2 screens with the stage on 1
    // gives 0, and former 0 with the stage on 0 gives 1.
    const ConsoleCase cases[] = {
        {"stage on the projector, came from the laptop", 1, 0, 2, 0},
        {"stage on the projector, never moved", 1, -1, 2, 0},
        {"stage on the primary: the other screen", 0, -1, 2, 1},
        {"came from the stage's own screen", 0, 0, 2, 1},
        {"former screen of three kept", 0, 2, 3, 2},
        {"former screen gone", 1, 5, 2, 0},
        {"one screen: none", 0, -1, 1, -1},
        {"no screens", -1, -1, 0, -1},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConsoleScreen(c.stage, c.former, c.count), c.expected);
    }
}

// What the menu lists: the connector, then maker and model where the display
// names them, then its size in its own pixels.
TEST(ScreenPlacement, ScreensAreLabelledByNameMakerModelAndSize)
{
    // Empty parts leave no stray spaces or commas, and a maker already contained in the model
    // isn't written twice: "ACME" with "ACME Beam 7" gives "ACME Beam 7".
    const struct {
        TScreenIdentity screen;
        const char* expected;
    } cases[] = {
        {{"HDMI-1", "BenQ", "GW2480", QSize(1920, 1080)}, "HDMI-1: BenQ GW2480, 1920×1080"},
        {{"eDP-1", "", "", QSize(1366, 768)}, "eDP-1: 1366×768"},
        {{"DP-2", "", "PJ-X1", QSize(1024, 768)}, "DP-2: PJ-X1, 1024×768"},
        {{"DP-3", "ACME", "", QSize(800, 600)}, "DP-3: ACME, 800×600"},
        {{"HDMI-2", "ACME", "ACME Beam 7", QSize(3840, 2160)}, "HDMI-2: ACME Beam 7, 3840×2160"},
    };
    // The expected text is read as UTF-8 because the multiplication sign in it isn't ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(ScreenLabel(c.screen), QString::fromUtf8(c.expected));
}

// Where the stage and the console go, by the screens there, what they are
// called, the choice kept and the screen the window is on.
TEST(ScreenPlacement, ChosenScreenTakesTheStageWhereItIsThere)
{
    const TScreenIdentity panel{"eDP-1", "", "", QSize(1280, 1024)};
    const TScreenIdentity benq{"HDMI-1", "BenQ", "GW2480", QSize(1024, 768)};
    // Shares the connector with benq but not the model, and benqElsewhere the model but not the
    // connector; a kept choice has to match both.
    const TScreenIdentity otherProjector{"HDMI-1", "ACME", "Beam 7", QSize(1024, 768)};
    const TScreenIdentity benqElsewhere{"DP-1", "BenQ", "GW2480", QSize(1024, 768)};
    const TScreenIdentity third{"DP-2", "", "", QSize(1024, 768)};
    const QRect onLaptop(192, 107, 654, 565);
    const QRect onRight(1400, 100, 654, 565);
    // Starts at 2400, past the projector's last column 2303, so no window here overlaps two
    // screens by touching it.
    const QRect farRight(2400, 0, 1024, 768);
    const std::optional<TScreenChoice> none;
    const TScreenChoice keptBenq{"HDMI-1", "GW2480"};
    // The panel reports no model, so the empty model kept here has to match an empty one.
    const TScreenChoice keptPanel{"eDP-1", ""};
    struct ChoiceCase {
        const char* name;
        bool positionsKnown;
        QList<TScreenIdentity> identities; // the screens at Laptop, Right, farRight; none known: the first two
        std::optional<TScreenChoice> choice;
        QRect frame;
        int windowScreen;
        // The screen the window came from, or -1. It matters for the console when the window is
        // already on the stage's screen.
        int former;
        int audience;
        int console;
    };
    // In the two rows with three screens where the choice is present, the window's own screen
    // comes before the former one: with the stage going to 2, the window on 1 and former 0, the
    // console gets 1. When the window is already on the chosen screen 1, the console goes to the
    // former screen, 2.
    const ChoiceCase cases[] = {
        {"no choice: the window's own screen", true, {panel, benq}, none, onLaptop, 0, -1, 0, 1},
        {"chosen projector there, window on the laptop", true, {panel, benq}, keptBenq, onLaptop, 0, -1, 1, 0},
        {"chosen projector there, window already on it", true, {panel, benq}, keptBenq, onRight, 1, -1, 1, 0},
        {"chosen laptop, window on the projector", true, {panel, benq}, keptPanel, onRight, 1, -1, 0, 1},
        {"chosen projector absent: the window's own, silently", true, {panel}, keptBenq, onLaptop, 0, -1, 0, -1},
        {"chosen name, another model on it: not the one", true, {panel, otherProjector}, keptBenq, onLaptop, 0, -1, 0, 1},
        {"chosen model on another connector: not the one", true, {panel, benqElsewhere}, keptBenq, onLaptop, 0, -1, 0, 1},
        {"three screens, console on the window's own", true, {panel, third, benq}, keptBenq, onRight, 1, 0, 2, 1},
        {"three screens, window on the chosen: console where it came from", true, {panel, benq, third}, keptBenq, onRight,
            1, 2, 1, 2},
        {"no names known: the window's own", true, {}, keptBenq, onRight, 1, -1, 1, 0},
        {"no positions, chosen projector", false, {panel, benq}, keptBenq, onLaptop, 0, -1, 1, 0},
        {"no positions, chosen laptop, window on the projector", false, {panel, benq}, keptPanel, onLaptop, 1, -1, 0, 1},
        {"no positions, chosen absent", false, {panel, third}, keptBenq, onLaptop, 1, -1, 1, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cut below to as many rectangles as there are identities, so both lists go by the same
        // index; with no identities two rectangles remain.
        const QList<QRect> screens{Laptop, Right, farRight};
        const TDesktop desktop{c.positionsKnown, platform::TFullScreenWay::WindowState,
            screens.first(c.identities.isEmpty() ? 2 : c.identities.size()), c.identities};
        const TFullScreenPlan plan = PlanFullScreen(desktop, {c.frame, c.windowScreen}, c.former, c.choice);
        EXPECT_EQ(plan.AudienceScreen, c.audience);
        EXPECT_EQ(plan.ConsoleScreen, c.console);
    }
}

// The swap key: the stage to the next screen, round to the first; the
// console keeps its screen unless the stage takes it.
TEST(ScreenPlacement, SwapMovesTheStageOnAndTheConsoleOutOfItsWay)
{
    struct SwapCase {
        const char* name;
        int screens;
        int stage;
        int console;
        int audience;
        int consoleAfter;
    };
    // The stage goes to the next index and wraps at the end. A console in its way takes the screen
    // the stage left: stage 1 and console 2 of three become 2 and 1. With no console open, the
    // plan still names a screen for one if there are two.
    const SwapCase cases[] = {
        {"two screens: they trade places", 2, 0, 1, 1, 0},
        {"two screens, back again", 2, 1, 0, 0, 1},
        {"two screens, no console open", 2, 0, -1, 1, 0},
        {"three: the console stays where it is", 3, 0, 2, 1, 2},
        {"three: the stage comes onto the console's", 3, 1, 2, 2, 1},
        {"three, from the last to the first", 3, 2, 1, 0, 1},
        {"one screen: nothing moves", 1, 0, -1, 0, -1},
        {"no screens", 0, -1, -1, -1, -1},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, since the loop below appends to its screens. They stand side by
        // side, 1280 apart, and the swap goes by their order in the list.
        TDesktop desktop;
        for (int i = 0; i < c.screens; ++i)
            desktop.Screens << QRect(i * 1280, 0, 1280, 1024);
        const TFullScreenPlan plan = PlanSwap(desktop, c.stage, c.console);
        EXPECT_EQ(plan.AudienceScreen, c.audience);
        EXPECT_EQ(plan.ConsoleScreen, c.consoleAfter);
    }
}
