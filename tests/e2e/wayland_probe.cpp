// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A Wayland client for the end-to-end tests, for what a compositor offers no
// tool of its own:
//   wayland_probe keys STEP...  presses keys through KWin's fake input; a STEP
//                               is down:CODE or up:CODE (evdev key codes) or
//                               sleep:MS. KWin lets only clients named by a
//                               desktop entry's X-KDE-Wayland-Interfaces use it.
//   wayland_probe idle MS       prints "idle" once the seat has had no input
//                               for MS milliseconds, "resumed" when it has
//                               again, until it is ended; "ready" first. Idle
//                               inhibited, "idle" never comes.
// Exits with 2 when the compositor lacks what is asked for.

#include "fake-input-client-protocol.h"
#include "idle-client-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Globals {
    org_kde_kwin_fake_input* fakeInput = nullptr;
    org_kde_kwin_idle* idle = nullptr;
    wl_seat* seat = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
        globals->idle = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void OnIdle(void*, org_kde_kwin_idle_timeout*) { Say("idle"); }
void OnResumed(void*, org_kde_kwin_idle_timeout*) { Say("resumed"); }

const org_kde_kwin_idle_timeout_listener IdleListener = {OnIdle, OnResumed};

int Keys(wl_display* display, const Globals& globals, int count, char** steps)
{
    if (globals.fakeInput == nullptr) {
        std::fprintf(stderr, "wayland_probe: no fake input offered to this client\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "tessaran end-to-end tests", "press keys");
    wl_display_roundtrip(display);
    for (int i = 0; i < count; ++i) {
        const std::string step = steps[i];
        const std::size_t colon = step.find(':');
        const std::string what = step.substr(0, colon);
        const long value = colon == std::string::npos ? 0 : std::strtol(step.c_str() + colon + 1, nullptr, 10);
        if (what == "sleep") {
            wl_display_flush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(value));
        } else if (what == "down" || what == "up") {
            org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, static_cast<uint32_t>(value),
                what == "down" ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            std::fprintf(stderr, "wayland_probe: unknown step %s\n", step.c_str());
            return 1;
        }
    }
    wl_display_roundtrip(display);
    return 0;
}

int Idle(wl_display* display, const Globals& globals, long milliseconds)
{
    if (globals.idle == nullptr || globals.seat == nullptr) {
        std::fprintf(stderr, "wayland_probe: no idle notification offered\n");
        return 2;
    }
    org_kde_kwin_idle_timeout* timeout = org_kde_kwin_idle_get_idle_timeout(globals.idle, globals.seat, static_cast<uint32_t>(milliseconds));
    org_kde_kwin_idle_timeout_add_listener(timeout, &IdleListener, nullptr);
    wl_display_roundtrip(display);
    Say("ready");
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: wayland_probe keys STEP... | wayland_probe idle MS\n");
        return 1;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_probe: cannot reach the compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    const std::string command = argv[1];
    const int result = command == "keys" ? Keys(display, globals, argc - 2, argv + 2)
                       : command == "idle" ? Idle(display, globals, std::strtol(argv[2], nullptr, 10))
                                           : 1;
    wl_display_disconnect(display);
    return result;
}
