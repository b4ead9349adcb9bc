// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/RevealSequence.h"

#include "platform/Bitmap.h"
#include "platform/Timer.h"

namespace presentation {

namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Purple = qRgb(128, 0, 128);
constexpr int FanLines = 20;

} // namespace

TRevealSequence::TRevealSequence(draw::TDrawSession& session, platform::TBitmap& stage, platform::TTimer& timer)
    : session_(session), stage_(stage), timer_(timer)
{
    timer_.OnTimer = [this] { TimerTimer(); };
    // A new load shows nothing new until the next press; the stage keeps the old entry till then.
    // A void takes the entry off the stage at once.
    loads_ = session_.Observe([this](draw::TDrawEvent event) {
        if (event == draw::TDrawEvent::Loaded) {
            emit Stepped();
        } else if (event == draw::TDrawEvent::Voided) {
            ClearStage();
            PresentStage();
            emit Stepped();
        }
    });
}

int TRevealSequence::Step() const
{
    if (!session_.OnStage())
        return NoStep;
    const int shown = session_.Shown();
    return shown == 0 ? 0 : session_.Places().At[static_cast<std::size_t>(shown - 1)].Place + 1;
}

bool TRevealSequence::ShowNextField()
{
    const draw::TPressKind next = session_.NextPress().Kind;
    if (next == draw::TPressKind::Unblank) {
        session_.SetBlanked(false);
        emit Stepped();
        return false;
    }
    if (next == draw::TPressKind::ShowField || next == draw::TPressKind::ShowPrize) {
        FinishCurrentWord();
        if (wordOnStage_)
            revealed_.push_back(currentWord_);
    } else {
        // The stage is wiped before the session draws, so an error in the
        // draw never leaves the last entry half replaced.
        ClearStage();
        if (!session_.Draw()) {
            emit Stepped();
            return false;
        }
    }

    const draw::TStagePlace place = *session_.ShowNextPlace();
    const draw::TStageField field = session_.PlaceText(place);
    const TFieldLayout layout = LayoutField(place.Place, stage_.Height());
    stage_.SetFontSize(layout.Size);
    TPlacedText placed = text_.PlaceText(stage_.Font(), stage_.Width(), field.Bytes, field.Encoding,
        [&](int width) { return LeftEdge(layout, stage_.Width(), width); });
    currentWord_ = TWordAction(std::string(placed.Bytes), placed.X, layout.Top, layout.Size, layout.Color);
    currentWord_.Shown = std::move(placed.Shown);
    wordOnStage_ = true;
    timer_.SetInterval(layout.Interval);
    timer_.SetEnabled(true);
    emit Stepped();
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
    PresentRect(DrawWord(currentWord_, FadeSteps));
}

// Over a picture each field is outlined and comes in from the picture; on
// the plain backdrop it comes in from white, as it always has.
QRect TRevealSequence::DrawWord(const TWordAction& word, int fade)
{
    const bool overPicture = backdrop_.HasPicture();
    const TFadeLook look = FadeLook(word.Color, fade, overPicture);
    stage_.SetFontSize(word.Size);
    stage_.SetFontColor(look.Color);
    stage_.SetFontOpacity(look.Opacity);
    stage_.SetFontOutline(OutlineColor(word.Color), overPicture ? OutlineWidth(stage_.Font().pixelSize()) : 0);
    cleanBackdrop_ = false;
    return stage_.TextOut(word.X, word.Y, word.Shown);
}

void TRevealSequence::TimerTimer()
{
    timer_.SetEnabled(false);
    if (!currentWord_.Active || currentWord_.Fade >= FadeSteps) {
        currentWord_.Active = false;
        return;
    }
    ++currentWord_.Fade;
    PresentRect(DrawWord(currentWord_, currentWord_.Fade));
    timer_.SetEnabled(true);
}

void TRevealSequence::ClearStage()
{
    if (!cleanBackdrop_)
        PaintBackdrop();
    currentWord_.Active = false;
    revealed_.clear();
    wordOnStage_ = false;
    timer_.SetEnabled(false);
}

void TRevealSequence::PaintBackdrop()
{
    const int width = stage_.Width();
    const int height = stage_.Height();
    if (backdrop_.HasPicture()) {
        stage_.BrushColor = White;
        stage_.SetBrushPicture(backdrop_.Covering(QSize(width, height)));
        stage_.FillRect(QRect(0, 0, width, height));
        cleanBackdrop_ = !stage_.Image().isNull();
        unpresented_ = true;
        return;
    }
    stage_.SetBrushPicture(QImage());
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

// Without a picture the fields shown stay as they were, white added or the
// picture cut. A picture scaled to the new size would not meet the old one,
// so it is painted again whole, with the fields in their places on it.
void TRevealSequence::Resize(const QSize& size)
{
    const QSize before(stage_.Width(), stage_.Height());
    if (size != before)
        cleanBackdrop_ = false;
    stage_.SetSize(size.width(), size.height());
    if (session_.ResizeClears())
        ClearStage();
    else if (backdrop_.HasPicture() && size != before)
        RepaintStage();
    PresentStage();
}

void TRevealSequence::SetBackdrop(const QImage& picture)
{
    // Without a picture before or after, the stage stays exactly as it is.
    if (picture.isNull() && !backdrop_.HasPicture())
        return;
    backdrop_.SetPicture(picture);
    cleanBackdrop_ = false;
    RepaintStage();
    PresentStage();
}

// The backdrop, then the entry's fields as far as they have come.
void TRevealSequence::RepaintStage()
{
    PaintBackdrop();
    for (const TWordAction& word : revealed_)
        DrawWord(word, FadeSteps);
    if (wordOnStage_ && currentWord_.Fade > 0)
        DrawWord(currentWord_, currentWord_.Fade);
}

void TRevealSequence::PresentStage()
{
    unpresented_ = false;
    emit Presented(stage_.Image(), stage_.Image().rect());
}

// Only the changed rectangle is copied, unless the stage was cleared since the
// window last saw it: the window must never mix the old entry with the new.
void TRevealSequence::PresentRect(const QRect& rect)
{
    if (unpresented_)
        PresentStage();
    else if (!rect.isEmpty())
        emit Presented(stage_.Image(), rect);
}

} // namespace presentation
