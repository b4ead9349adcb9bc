// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The interface tables wayland-scanner writes for the protocols we speak.
// Its code is C; compiled here, after the header's extern "C" declarations,
// it gives the tables C linkage in the one compiler the rest is built with
// (a sanitizer build must not mix two compilers' runtimes).
#include "idle-inhibit-unstable-v1-client-protocol.h"

// The scanner marks the tables hidden, which the declarations above already settled.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "idle-inhibit-unstable-v1-protocol.c"
#pragma GCC diagnostic pop
