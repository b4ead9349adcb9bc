// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManager.h"

#include "Wayland.h"
#include "XDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

// X errors of the calls made while alive are dropped: a check window
// destroyed a moment ago answers BadWindow, which only means "no manager".
class TQuietErrors {
public:
    explicit TQuietErrors(Display* display)
        : display_(display),
          previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }))
    {
    }
    ~TQuietErrors()
    {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    TQuietErrors(const TQuietErrors&) = delete;
    TQuietErrors& operator=(const TQuietErrors&) = delete;

private:
    Display* display_;
    XErrorHandler previous_;
};

// A property of 32-bit items, as Xlib hands them back (in longs); empty when
// missing or of another type.
std::vector<unsigned long> WindowProperty(Display* display, Window window, Atom property, Atom type)
{
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int status = BadImplementation;
    {
        TQuietErrors quiet(display);
        status = XGetWindowProperty(
            display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data);
    }
    if (status == Success && data != nullptr && actualType == type && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

std::optional<unsigned long> CheckWindow(Display* display, Window window)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::vector<unsigned long> ids = WindowProperty(display, window, check, XA_WINDOW);
    if (ids.empty() || ids.front() == None)
        return std::nullopt;
    return ids.front();
}

TRootHints ReadRootHints(Display* display)
{
    TRootHints hints;
    const Window root = DefaultRootWindow(display);
    hints.checkWindow = CheckWindow(display, root);
    if (!hints.checkWindow)
        return hints;
    hints.checkWindowSelf = CheckWindow(display, *hints.checkWindow);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    std::vector<unsigned long> atoms = WindowProperty(display, root, supported, XA_ATOM);
    if (atoms.empty())
        return hints;
    std::vector<char*> names(atoms.size(), nullptr);
    std::vector<Atom> ids(atoms.begin(), atoms.end());
    Status named = 0;
    {
        TQuietErrors quiet(display);
        named = XGetAtomNames(display, ids.data(), static_cast<int>(ids.size()), names.data());
    }
    for (char* name : names) {
        if (name == nullptr)
            continue;
        if (named != 0)
            hints.supported.emplace_back(name);
        XFree(name);
    }
    return hints;
}

} // namespace

TFullScreenWay ChooseFullScreenWay(const TRootHints& root)
{
    const bool managerAlive = root.checkWindow && root.checkWindowSelf == root.checkWindow;
    const bool actsOnFullScreen = std::find(root.supported.begin(), root.supported.end(), "_NET_WM_STATE_FULLSCREEN")
        != root.supported.end();
    return managerAlive && actsOnFullScreen ? TFullScreenWay::WindowState : TFullScreenWay::Geometry;
}

TFullScreenWay FullScreenWay()
{
    Display* display = XDisplay();
    if (display == nullptr)
        return TFullScreenWay::WindowState;
    return ChooseFullScreenWay(ReadRootHints(display));
}

bool WindowPositionsKnown()
{
    return WaylandDisplay() == nullptr;
}

void ShowFullScreenOn(QWidget& window, QScreen* screen, TFullScreenWay way)
{
    if (screen == nullptr)
        return;
    // A window going full screen where it is stays there: the window system
    // puts it back at its place afterwards. Any other is put on the screen
    // first, so a window manager fills that one; nobody acting on the state,
    // the window fills the screen by its own geometry.
    const bool shown = window.isVisible();
    // A compositor moves a full-screen window to another output when asked;
    // it is not the window's to place.
    if (shown && window.isFullScreen() && !WindowPositionsKnown() && window.windowHandle() != nullptr) {
        window.windowHandle()->setScreen(screen);
        if (RequestFullScreenOn(window.windowHandle(), screen))
            return;
    }
    // A window manager fills the screen a window is on: a window on another
    // is taken there at its size, and comes back from full screen there.
    const bool elsewhere = shown && !window.isFullScreen() && way == TFullScreenWay::WindowState
        && WindowPositionsKnown() && window.screen() != screen;
    const bool moved = !shown || window.isFullScreen() || way == TFullScreenWay::Geometry;
    // Out of full screen first: a move would be refused, or drop the state, while in it.
    if (shown && window.isFullScreen())
        window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
    if (moved) {
        window.setGeometry(screen->geometry());
    } else if (elsewhere) {
        QRect placed = window.geometry();
        placed.moveCenter(screen->geometry().center());
        window.setGeometry(placed);
    }
    window.winId();
    window.windowHandle()->setScreen(screen);
    // Moving drops the full-screen state, so it is set last; with nobody
    // acting on it, it is still what Qt and the pointer hider go by.
    window.setWindowState(window.windowState() | Qt::WindowFullScreen);
    // Setting the state may have sized the window anew; nobody else will.
    if (way == TFullScreenWay::Geometry) {
        window.setGeometry(screen->geometry());
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
    }
}

} // namespace platform
