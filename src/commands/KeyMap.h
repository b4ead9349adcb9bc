// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Commands.h"

#include <Qt>

enum class TMenuState { Attached, Detached };

// What a key press does, going by the command table. While the menu bar is
// attached the menu shortcuts (a menu row's first key) match first, key and
// the Shift, Ctrl and Alt state exactly; then, and alone while it is
// detached, every row's keys, which ignore the modifiers that do not matter.
TCommand KeyCommand(TMenuState menu, int key, Qt::KeyboardModifiers modifiers);
