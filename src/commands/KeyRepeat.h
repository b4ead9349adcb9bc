// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QKeyEvent;

// X sends a held key as pairs of a release and a press with the same server
// time. Qt flags the press as a repeat only if it has already arrived when Qt
// handles the release; on a busy machine it often has not, and the press
// passes for a new one. So the program watches every key release itself and
// counts a press of the same key at the same server time as a repeat,
// however late it comes. Any window's key handling gets this alike.

// Watches the application's key releases from now on. Call once the
// application object exists; later calls do nothing.
void WatchKeyRepeats();

// Whether a key press comes from holding the key down rather than pressing it.
bool IsAutoRepeat(const QKeyEvent& event);
