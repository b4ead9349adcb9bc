// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "presentation/RevealSequence.h"

namespace presentation {

// The field being faded, writable: a benchmark restarts one fade in place
// to time its steps again and again.
struct TRevealSequenceTestHook {
    static TWordAction& CurrentWord(TRevealSequence& sequence) { return sequence.currentWord_; }
    // The step the cards' fade has reached: set back, the same cards fade again.
    static int& CardStep(TRevealSequence& sequence) { return sequence.gridStep_; }
};

} // namespace presentation
