// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/RevealSequence.h"

#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "platform/Timer.h"
#include "pool/EntryPool.h"

namespace presentation {

namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Purple = qRgb(128, 0, 128);
constexpr int FanLines = 20;

} // namespace

TRevealSequence::TRevealSequence(pool::TEntryPool& pool, platform::TBitmap& stage, platform::TTimer& timer)
    : pool_(pool), stage_(stage), timer_(timer)
{
    timer_.OnTimer = [this] { TimerTimer(); };
}

void TRevealSequence::LoadEntries(const std::string& fileName)
{
    pool_.Load(fileName);
    step_ = NoStep;
}

bool TRevealSequence::DrawEntry()
{
    ClearStage();
    if (!pool_.Draw())
        return false;
    step_ = 0;
    return true;
}

bool TRevealSequence::ShowNextField()
{
    if (step_ < ShownFields && step_ < pool_.Fields().Count()) {
        FinishCurrentWord();
    } else {
        // An entry without fields (a blank line) is used up and the next one
        // drawn, so the audience never sees an error for it.
        do {
            if (!DrawEntry())
                return false;
        } while (pool_.Fields().Count() == 0);
        if (OnEntryDrawn)
            OnEntryDrawn();
    }

    const std::string& text = pool_.Fields().At(step_);
    const QString shown = platform::DecodeBytes(text, pool_.FieldsEncoding());
    const FieldLayout layout = LayoutField(step_, stage_.Height());
    stage_.SetFontSize(layout.Size);
    const int x = LeftEdge(layout, stage_.Width(), stage_.TextWidth(shown));
    ++step_;
    currentWord_ = TWordAction(text, x, layout.Top, layout.Size, layout.Color);
    currentWord_.Shown = shown;
    timer_.SetInterval(layout.Interval);
    timer_.SetEnabled(true);
    return true;
}

// A field still fading when the next one starts would stay half drawn, or not
// drawn at all; it is finished in its full colour first.
void TRevealSequence::FinishCurrentWord()
{
    if (!currentWord_.Active || currentWord_.Fade >= FadeSteps)
        return;
    currentWord_.Fade = FadeSteps;
    currentWord_.Active = false;
    stage_.SetFontSize(currentWord_.Size);
    stage_.SetFontColor(FadeColor(currentWord_.Color, FadeSteps));
    cleanBackdrop_ = false;
    PresentRect(stage_.TextOut(currentWord_.X, currentWord_.Y, currentWord_.Shown));
}

void TRevealSequence::TimerTimer()
{
    timer_.SetEnabled(false);
    if (!currentWord_.Active || currentWord_.Fade >= FadeSteps) {
        currentWord_.Active = false;
        return;
    }
    ++currentWord_.Fade;
    stage_.SetFontColor(FadeColor(currentWord_.Color, currentWord_.Fade));
    cleanBackdrop_ = false;
    PresentRect(stage_.TextOut(currentWord_.X, currentWord_.Y, currentWord_.Shown));
    timer_.SetEnabled(true);
}

void TRevealSequence::ClearStage()
{
    ResizeStageToClient();
    if (!cleanBackdrop_)
        PaintBackdrop();
    currentWord_.Active = false;
    timer_.SetEnabled(false);
}

void TRevealSequence::PaintBackdrop()
{
    const int width = stage_.Width();
    const int height = stage_.Height();
    stage_.PenColor = White;
    stage_.BrushColor = White;
    stage_.FillRect(QRect(0, 0, width, height));
    stage_.PenColor = Purple;
    for (int i = 0; i < FanLines; ++i) {
        const QPoint from(static_cast<int>(static_cast<long long>(width) * (FanLines - 1 - i) / FanLines), height);
        const QPoint to(width, static_cast<int>(static_cast<long long>(height) * i / FanLines));
        stage_.DrawLine(from, to);
    }
    cleanBackdrop_ = !stage_.Image().isNull();
    unpresented_ = true;
}

void TRevealSequence::FormResize()
{
    ResizeStageToClient();
    if (step_ >= ShownFields)
        ClearStage();
    PresentStage();
}

void TRevealSequence::PresentStage()
{
    unpresented_ = false;
    if (Present)
        Present(stage_.Image(), stage_.Image().rect());
}

void TRevealSequence::ResizeStageToClient()
{
    const QSize size = ClientSize ? ClientSize() : QSize(stage_.Width(), stage_.Height());
    if (size != QSize(stage_.Width(), stage_.Height()))
        cleanBackdrop_ = false;
    stage_.SetSize(size.width(), size.height());
}

// Only the changed rectangle is copied, unless the stage was cleared since the
// window last saw it: the window must never mix the old entry with the new.
void TRevealSequence::PresentRect(const QRect& rect)
{
    if (unpresented_)
        PresentStage();
    else if (Present && !rect.isEmpty())
        Present(stage_.Image(), rect);
}

} // namespace presentation
