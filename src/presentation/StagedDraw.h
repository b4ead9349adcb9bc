// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/DrawSession.h"
#include "platform/Bitmap.h"
#include "platform/Timer.h"
#include "presentation/RevealSequence.h"

namespace presentation {

// A draw and the stage it is shown on, wired together once for the window,
// the tests and the benchmarks: the session, the stage bitmap, the fade timer
// and the reveal sequence working on them. The caller still hands down how
// big the stage is to be (Sequence().Resize) and says where it is shown (a
// connection to Sequence().Presented).
class TStagedDraw {
public:
    // record: how the session records its draws.
    explicit TStagedDraw(double dpi, record::TRecordOptions record = {});

    draw::TDrawSession& Session() { return session_; }
    const draw::TDrawSession& Session() const { return session_; }
    platform::TBitmap& Stage() { return stage_; }
    const platform::TBitmap& Stage() const { return stage_; }
    platform::TTimer& Timer() { return timer_; }
    const platform::TTimer& Timer() const { return timer_; }
    TRevealSequence& Sequence() { return sequence_; }
    const TRevealSequence& Sequence() const { return sequence_; }

private:
    // In this order: the sequence works on the three above it.
    draw::TDrawSession session_;
    platform::TBitmap stage_;
    platform::TTimer timer_;
    TRevealSequence sequence_;
};

} // namespace presentation
