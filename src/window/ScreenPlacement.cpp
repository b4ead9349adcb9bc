// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace {

// Works out on plain rectangles and indexes where the stage and the console belong, without
// touching a window: the callers carry out the plans returned. ScreenOf reduces a window to a
// screen index, measuring overlap or distance through ScreenHolding where positions are known, and
// the planning functions pass such indexes to ConsoleScreen to keep the console off the stage's
// screen. Indexes refer to the order of the screen list passed in, so a plan holds only while that
// list does.
long long Area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

// Squared distance between the two rectangles' nearest points; 0 when they touch.
long long Gap(const QRect& a, const QRect& b)
{
    // Edges are inclusive, as QRect's right() is left + width - 1: a range starting at 2000 lies
    // 81 from one ending at 1919.
    const auto axis = [](int lowA, int highA, int lowB, int highB) -> long long {
        if (highA < lowB)
            return static_cast<long long>(lowB) - highA;
        if (highB < lowA)
            return static_cast<long long>(lowA) - highB;
        return 0;
    };
    const long long dx = axis(a.left(), a.right(), b.left(), b.right());
    const long long dy = axis(a.top(), a.bottom(), b.top(), b.bottom());
    // Left squared, since only the order of distances matters; in long long, as 50000 squared
    // already overflows an int.
    return dx * dx + dy * dy;
}

int Clamped(int position, int size, int low, int span)
{
    // What is too large is aligned at its top or left edge. This also keeps the upper bound below
    // from falling under the lower one, which std::clamp does not allow.
    if (size >= span)
        return low;
    // Position 1800 with size 400 on a span of 1920 from 0 becomes 1520.
    return std::clamp(position, low, low + span - size);
}

} // namespace

int ScreenHolding(const QRect& window, const QList<QRect>& screens)
{
    int best = -1;
    long long bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const long long area = Area(window.intersected(screens[i]));
        // Strictly greater, so a tie goes to the screen listed first, and a window overlapping
        // none leaves best at -1 for the distance search.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best >= 0)
        return best;
    long long bestGap = std::numeric_limits<long long>::max();
    for (int i = 0; i < screens.size(); ++i) {
        const long long gap = Gap(window, screens[i]);
        if (gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    return best;
}

QRect KeptOnScreen(const QRect& window, const QList<QRect>& screens)
{
    long long shown = 0;
    for (const QRect& screen : screens)
        shown += Area(window.intersected(screen));
    // The shares on several screens add up, so a window straddling two stays put. An 800×600
    // window showing a strip 300 wide has 2 × 180000 against 480000 and is moved. Without the
    // second test an empty rectangle would pass as 0 >= 0.
    if (2 * shown >= Area(window) && shown > 0)
        return window;
    const int index = ScreenHolding(window, screens);
    if (index < 0)
        return window;
    const QRect& screen = screens[index];
    return QRect(QPoint(Clamped(window.x(), window.width(), screen.x(), screen.width()),
                        Clamped(window.y(), window.height(), screen.y(), screen.height())),
        window.size());
}

int ConsoleScreen(int stage, int former, int screenCount)
{
    if (screenCount < 2)
        return -1;
    if (former >= 0 && former < screenCount && former != stage)
        return former;
    // A former screen that is unknown, gone or the stage's own ends up here.
    return stage == 0 ? 1 : 0;
}

int ScreenOf(const TDesktop& desktop, const TWindowPlace& window)
{
    if (desktop.Screens.isEmpty())
        return -1;
    if (desktop.PositionsKnown)
        return ScreenHolding(window.Frame, desktop.Screens);
    // An index out of range, such as the -1 of a window with no screen named, falls back to the
    // first screen.
    return window.Screen >= 0 && window.Screen < desktop.Screens.size() ? window.Screen : 0;
}

QString ScreenLabel(const TScreenIdentity& screen)
{
    // Some displays repeat the maker at the head of the model's name.
    QString what = screen.Model.startsWith(screen.Maker) ? screen.Model : screen.Maker + QLatin1Char(' ') + screen.Model;
    // A maker without a model leaves a trailing space.
    what = what.trimmed();
    const QString size = QStringLiteral("%1×%2").arg(screen.Size.width()).arg(screen.Size.height());
    return QStringLiteral("%1: %2").arg(screen.Name, what.isEmpty() ? size : what + QStringLiteral(", ") + size);
}

TScreenChoice ChoiceOf(const TScreenIdentity& screen)
{
    // Size and maker stay out, so a change of resolution does not lose the choice.
    return {screen.Name, screen.Model};
}

int ChosenScreen(const QList<TScreenIdentity>& screens, const std::optional<TScreenChoice>& choice)
{
    if (!choice)
        return -1;
    // Of two screens with equal name and model, the first is taken.
    for (int i = 0; i < screens.size(); ++i)
        if (ChoiceOf(screens[i]) == *choice)
            return i;
    return -1;
}

TFullScreenPlan PlanFullScreen(const TDesktop& desktop, const TWindowPlace& window, int former,
    const std::optional<TScreenChoice>& choice)
{
    TFullScreenPlan plan;
    const int own = ScreenOf(desktop, window);
    if (own < 0)
        return plan;
    const int chosen = ChosenScreen(desktop.Identities, choice);
    // Checked against Screens too, because the index comes from Identities, a separate list.
    plan.AudienceScreen = chosen >= 0 && chosen < desktop.Screens.size() ? chosen : own;
    // With the window on 0 and screen 1 chosen, the console gets 0 and the former screen is not
    // consulted.
    plan.ConsoleScreen = ConsoleScreen(plan.AudienceScreen, own != plan.AudienceScreen ? own : former,
        static_cast<int>(desktop.Screens.size()));
    return plan;
}

TFullScreenPlan PlanMove(const TDesktop& desktop, int stage, int console, int target)
{
    const int count = static_cast<int>(desktop.Screens.size());
    // From stage 0 to target 1, a console on 2 stays there, while one on 1 changes to 0.
    return {target, ConsoleScreen(target, console >= 0 && console != target ? console : stage, count)};
}

TFullScreenPlan PlanSwap(const TDesktop& desktop, int stage, int console)
{
    const int count = static_cast<int>(desktop.Screens.size());
    if (stage < 0 || stage >= count || count < 2)
        return {stage, -1};
    // With three screens, stage 2 wraps round to 0.
    return PlanMove(desktop, stage, console, (stage + 1) % count);
}

TScreensPlan PlanScreensChanged(const TDesktop& desktop, bool fullScreen, const TWindowPlace& window,
    const std::optional<TWindowPlace>& console, int former)
{
    TScreensPlan plan;
    if (desktop.Screens.isEmpty())
        return plan;
    // Not -1 here, as the list is not empty, so it can index Screens below.
    const int stage = ScreenOf(desktop, window);
    if (console) {
        if (!fullScreen || desktop.Screens.size() < 2)
            plan.CloseConsole = true;
        else if (ScreenOf(desktop, *console) == stage)
            plan.ConsoleScreen = ConsoleScreen(stage, former, static_cast<int>(desktop.Screens.size()));
    }
    if (fullScreen) {
        // A window manager moves its full-screen windows off a screen that went.
        if (desktop.Way == platform::TFullScreenWay::Geometry && window.Frame != desktop.Screens[stage])
            plan.Refill = stage;
    } else if (desktop.PositionsKnown) {
        const QRect kept = KeptOnScreen(window.Frame, desktop.Screens);
        if (kept != window.Frame)
            plan.MoveTo = kept.topLeft();
    }
    return plan;
}
