// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "presentation/WordAction.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <string>

namespace platform {
class TBitmap;
class TTimer;
}
namespace pool {
class TEntryPool;
}

namespace presentation {

// The draw command and its animation: which field comes next, where it goes,
// and its fade from white over ten timer steps. The pool, stage and timer
// belong to the window; this only works on them.
class TRevealSequence {
public:
    TRevealSequence(pool::TEntryPool& pool, platform::TBitmap& stage, platform::TTimer& timer);

    // Index of the next field to reveal; NoStep when nothing is under way.
    int Step() const { return step_; }
    const TWordAction& CurrentWord() const { return currentWord_; }

    // The client area in device pixels, and the copy of the stage to it.
    std::function<QSize()> ClientSize;
    std::function<void(const QImage& stage, const QRect& rect)> Present;
    // Called once an entry with fields is drawn, before its first field shows.
    std::function<void()> OnEntryDrawn;

    void LoadEntries(const std::string& fileName);
    bool DrawEntry();
    bool ShowNextField();
    void TimerTimer();
    void ClearStage();
    void FormResize();
    void PresentStage();

private:
    friend struct TRevealSequenceTestHook; // benchmarks restart a fade in place

    void ResizeStageToClient();
    void PaintBackdrop();
    void FinishCurrentWord();
    void PresentRect(const QRect& rect);

    pool::TEntryPool& pool_;
    platform::TBitmap& stage_;
    platform::TTimer& timer_;
    int step_ = NoStep;
    TWordAction currentWord_;
    // The stage holds exactly the backdrop at its size, so clearing it again
    // would paint the same pixels.
    bool cleanBackdrop_ = false;
    // The stage was cleared and the window has not been shown the result yet.
    bool unpresented_ = false;
};

} // namespace presentation
