// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QScreen;
class QWindow;
struct wl_display;
struct wl_surface;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

namespace platform {

// Qt's connection to the Wayland compositor; null unless the program runs as
// a Wayland client.
wl_display* WaylandDisplay();

// The surface of a shown window, as the compositor knows it; null off Wayland
// or before the window is shown.
wl_surface* WaylandSurface(QWindow* window);

// Asks the compositor to fill `screen`'s output with the window, which is
// full screen already: Qt asks only when the window's state changes, and
// leaving full screen through Qt to come back on another output would leave
// it windowed (Qt drops the second request as one for the state it had).
// The compositor reports the window windowed for a moment on the way.
// False where the window is no shown xdg-shell toplevel.
bool RequestFullScreenOn(QWindow* window, QScreen* screen);

// Keeps the compositor from going idle (blanking, locking) while the window's
// surface shows, for as long as this lives: the idle-inhibit protocol. Sway
// and KWin offer it; mutter does not, and there the desktop portal is the way.
class TWaylandIdleInhibitor {
public:
    // Null where the window is no Wayland surface or the compositor does not
    // offer the protocol. Asks the compositor once, which answers at once.
    static std::unique_ptr<TWaylandIdleInhibitor> Create(QWindow* window);
    ~TWaylandIdleInhibitor();
    TWaylandIdleInhibitor(const TWaylandIdleInhibitor&) = delete;
    TWaylandIdleInhibitor& operator=(const TWaylandIdleInhibitor&) = delete;

private:
    TWaylandIdleInhibitor(wl_display* display, zwp_idle_inhibit_manager_v1* manager, zwp_idle_inhibitor_v1* inhibitor);

    wl_display* display_;
    zwp_idle_inhibit_manager_v1* manager_;
    zwp_idle_inhibitor_v1* inhibitor_;
};

} // namespace platform
