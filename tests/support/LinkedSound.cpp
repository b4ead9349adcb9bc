// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Linked into a test program, gives the window's sound effects the player
// linked in, where the program loads it from its module.
#include "sound/SoundEffects.h"

namespace {

[[maybe_unused]] const bool linked = [] {
    sound::TSoundEffects::UseLinkedPlayer(&tessaran_sound_port_1, &tessaran_sound_stuck_1);
    return true;
}();

} // namespace
