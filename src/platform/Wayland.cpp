// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Wayland.h"

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <cstring>
#include <wayland-client.h>

namespace platform {

namespace {

// What the registry offers, as far as we care.
struct TGlobals {
    zwp_idle_inhibit_manager_v1* idleInhibitManager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/)
{
    auto* globals = static_cast<TGlobals*>(data);
    if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0 && globals->idleInhibitManager == nullptr)
        globals->idleInhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// Looks the manager up on a queue of our own, so that waiting for the
// registry's answer dispatches none of Qt's events under its feet.
zwp_idle_inhibit_manager_v1* BindIdleInhibitManager(wl_display* display)
{
    wl_event_queue* queue = wl_display_create_queue(display);
    if (queue == nullptr)
        return nullptr;
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    TGlobals globals;
    if (wrapped != nullptr) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
        wl_registry* registry = wl_display_get_registry(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        if (registry != nullptr) {
            wl_registry_add_listener(registry, &RegistryListener, &globals);
            wl_display_roundtrip_queue(display, queue);
            wl_registry_destroy(registry);
        }
    }
    // The manager sends no events; back on the default queue, ours can go.
    if (globals.idleInhibitManager != nullptr)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(globals.idleInhibitManager), nullptr);
    wl_event_queue_destroy(queue);
    return globals.idleInhibitManager;
}

QPlatformNativeInterface* Native()
{
    return qApp != nullptr ? qApp->platformNativeInterface() : nullptr;
}

} // namespace

wl_display* WaylandDisplay()
{
    // Asked of the platform rather than judged by its name: the Wayland
    // plugins come under several names, and only they hand a display out.
    QPlatformNativeInterface* native = Native();
    if (native == nullptr)
        return nullptr;
    return static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
}

wl_surface* WaylandSurface(QWindow* window)
{
    QPlatformNativeInterface* native = Native();
    if (native == nullptr || window == nullptr || window->handle() == nullptr || WaylandDisplay() == nullptr)
        return nullptr;
    return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
}

bool RequestFullScreenOn(QWindow* window, QScreen* screen)
{
    QPlatformNativeInterface* native = Native();
    if (native == nullptr || screen == nullptr || WaylandSurface(window) == nullptr)
        return false;
    // Qt's own objects: the request goes by its number in the protocol,
    // whichever version Qt bound.
    auto* toplevel = static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", window));
    auto* output = static_cast<wl_output*>(native->nativeResourceForScreen("output", screen));
    if (toplevel == nullptr || output == nullptr)
        return false;
    // Out and in again: KWin takes the output only from a request that
    // makes a window full screen, and ignores one for a window that is.
    xdg_toplevel_unset_fullscreen(toplevel);
    xdg_toplevel_set_fullscreen(toplevel, output);
    wl_display_flush(WaylandDisplay());
    return true;
}

std::unique_ptr<TWaylandIdleInhibitor> TWaylandIdleInhibitor::Create(QWindow* window)
{
    wl_display* display = WaylandDisplay();
    wl_surface* surface = WaylandSurface(window);
    if (display == nullptr || surface == nullptr)
        return nullptr;
    zwp_idle_inhibit_manager_v1* manager = BindIdleInhibitManager(display);
    if (manager == nullptr)
        return nullptr;
    zwp_idle_inhibitor_v1* inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(manager, surface);
    wl_display_flush(display);
    return std::unique_ptr<TWaylandIdleInhibitor>(new TWaylandIdleInhibitor(display, manager, inhibitor));
}

TWaylandIdleInhibitor::TWaylandIdleInhibitor(wl_display* display, zwp_idle_inhibit_manager_v1* manager, zwp_idle_inhibitor_v1* inhibitor)
    : display_(display), manager_(manager), inhibitor_(inhibitor)
{
}

TWaylandIdleInhibitor::~TWaylandIdleInhibitor()
{
    if (inhibitor_ != nullptr)
        zwp_idle_inhibitor_v1_destroy(inhibitor_);
    zwp_idle_inhibit_manager_v1_destroy(manager_);
    // Sent now: Qt flushes only when its own loop next waits.
    wl_display_flush(display_);
}

} // namespace platform
