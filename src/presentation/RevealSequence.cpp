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
constexpr QRgb Frame = qRgb(128, 0, 128);
constexpr QRgb VoidedText = qRgb(170, 170, 170);
constexpr QRgb VoidMark = qRgb(220, 0, 0);
constexpr std::uint32_t PrizeColor = 0x0000FF;
// Steps of one card's fade; a new card starts at every step.
constexpr int CardSteps = 4;

} // namespace

TRevealSequence::TRevealSequence(draw::TDrawSession& session, platform::TBitmap& stage, platform::TTimer& timer)
    : session_(session), stage_(stage), timer_(timer)
{
    timer_.OnTimer = [this] { TimerTimer(); };
    // A new load shows nothing new until the next press; the stage keeps the old entry till then.
    // A void takes the entry off the stage at once.
    loads_ = session_.Observe([this](draw::TDrawEvent event) {
        if (event == draw::TDrawEvent::Loaded || event == draw::TDrawEvent::Chosen) {
            emit Stepped();
        } else if (event == draw::TDrawEvent::Voided) {
            if (gridShown_ && session_.Batch() != nullptr) {
                // The card stays in its place, marked, for the next press to fill.
                const draw::TBatch& batch = *session_.Batch();
                for (std::size_t card = 0; card < batch.Cards.size(); ++card)
                    if (batch.Cards[card].Voided)
                        PresentRect(DrawVoidedCard(card));
                emit Stepped();
                return;
            }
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
    const draw::TNextPress press = session_.NextPress();
    if (press.Kind == draw::TPressKind::Draw && press.Cards > 0) {
        // The cards drawn again join those standing; a new batch starts
        // on a clear stage.
        if (!press.Refill || !gridShown_)
            ClearStage();
        if (!session_.DrawPress()) {
            emit Stepped();
            return false;
        }
        StartCards(press.Refill && gridShown_);
        emit Stepped();
        return true;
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
    if (!fading_.empty()) {
        GridTimer();
        return;
    }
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
    gridShown_ = false;
    fading_.clear();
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
    if (gridShown_ && session_.Batch() != nullptr)
        RepaintStage();
    else if (session_.ResizeClears())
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
    if (gridShown_) {
        PaintCards();
        return;
    }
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

void TRevealSequence::StartCards(bool refill)
{
    const draw::TBatch& batch = *session_.Batch();
    if (!refill) {
        grid_ = LayoutGrid(static_cast<int>(batch.Cards.size()), QSize(stage_.Width(), stage_.Height()), displayScale_);
        // The prize once, at the top, in full at the press.
        const QString prize = QString::fromStdString(session_.PrizeText(batch.Tier));
        QFont font = stage_.Font();
        const int size = FitSize(grid_.PrizeSize, grid_.Prize.width(), [&](int px) {
            font.setPixelSize(px);
            return text_.Width(font, prize);
        });
        font.setPixelSize(size);
        prizeWord_ = TWordAction(prize.toStdString(), grid_.Prize.left() + (grid_.Prize.width() - text_.Width(font, prize)) / 2,
            grid_.Prize.top(), size, PrizeColor);
        prizeWord_.Shown = prize;
        PresentRect(DrawCardWord(prizeWord_, FadeSteps));
    }
    gridShown_ = true;
    fading_.clear();
    gridStep_ = 0;
    // The empty cards are laid down at the press, their glyphs made ready;
    // the steps that follow only bring the lines in.
    for (std::size_t i = 0; i < batch.Filled.size(); ++i) {
        TCardFade fade = CardWords(batch.Filled[i]);
        fade.Start = static_cast<int>(i);
        PresentRect(DrawCard(fade, 0, true));
        for (const TWordAction& word : fade.Words)
            PrepareCardWord(word);
        fading_.push_back(std::move(fade));
    }
    // About a second for the whole grid, a few tenths for a few cards.
    const int steps = static_cast<int>(fading_.size()) + CardSteps - 1;
    timer_.SetInterval(std::clamp(1000 / std::max(steps, 1), 16, 100));
    timer_.SetEnabled(true);
}

// A card's three lines, each in its line's size or smaller until it fits.
TRevealSequence::TCardFade TRevealSequence::CardWords(std::size_t card)
{
    TCardFade fade;
    fade.Card = card;
    const draw::TBatch& batch = *session_.Batch();
    const draw::TWinner& winner = session_.Winners()[batch.Cards[card].Winner];
    const QRect rect = grid_.CardRect(static_cast<int>(card), static_cast<int>(batch.Cards.size()));
    for (int line = 0; line < CardLines; ++line) {
        if (static_cast<std::size_t>(line) >= winner.Shown.size())
            break;
        const QString text = QString::fromStdString(winner.Shown[static_cast<std::size_t>(line)]);
        const QRect room = grid_.LineRect(rect, line);
        QFont font = stage_.Font();
        const int size = FitSize(grid_.LineSize[static_cast<std::size_t>(line)], room.width(), [&](int px) {
            font.setPixelSize(px);
            return text_.Width(font, text);
        });
        font.setPixelSize(size);
        const int width = text_.Width(font, text);
        // The number at the left, as on the single entry's stage; the rest centred.
        const int x = line == 0 ? room.left() : room.left() + (room.width() - width) / 2;
        TWordAction& word = fade.Words[static_cast<std::size_t>(line)];
        word = TWordAction(winner.Shown[static_cast<std::size_t>(line)], x, room.top() + (room.height() - size) / 2, size, 0x000000);
        word.Shown = text;
    }
    return fade;
}

void TRevealSequence::SetCardFont(const TWordAction& word)
{
    if (stage_.Font().pixelSize() != word.Size) {
        QFont font = stage_.Font();
        font.setPixelSize(word.Size);
        stage_.SetFont(font);
    }
    stage_.SetFontOutline(OutlineColor(word.Color), backdrop_.HasPicture() ? OutlineWidth(word.Size) : 0);
}

void TRevealSequence::PrepareCardWord(const TWordAction& word)
{
    if (word.Shown.isEmpty())
        return;
    SetCardFont(word);
    stage_.PrepareText(word.X, word.Y, word.Shown);
}

QRect TRevealSequence::DrawCardWord(const TWordAction& word, int fade)
{
    if (word.Shown.isEmpty() || fade <= 0)
        return {};
    const TFadeLook look = FadeLook(word.Color, fade, backdrop_.HasPicture());
    SetCardFont(word);
    stage_.SetFontColor(look.Color);
    stage_.SetFontOpacity(look.Opacity);
    cleanBackdrop_ = false;
    return stage_.TextOut(word.X, word.Y, word.Shown);
}

// The card's face and frame (laid down at the press), and its lines at a step of their fade.
QRect TRevealSequence::DrawCard(const TCardFade& card, int step, bool face)
{
    const QRect rect = grid_.CardRect(static_cast<int>(card.Card), static_cast<int>(session_.Batch()->Cards.size()));
    QRect changed;
    if (face) {
        cleanBackdrop_ = false;
        stage_.FillRect(rect);
        stage_.PenColor = Frame;
        for (int i = 0; i < grid_.Frame; ++i) {
            const QRect edge = rect.adjusted(i, i, -i, -i);
            stage_.DrawLine(edge.topLeft(), edge.topRight());
            stage_.DrawLine(edge.topRight(), edge.bottomRight());
            stage_.DrawLine(edge.bottomRight(), edge.bottomLeft());
            stage_.DrawLine(edge.bottomLeft(), edge.topLeft());
        }
        changed = rect;
    }
    const int fade = step * FadeSteps / CardSteps;
    for (const TWordAction& word : card.Words)
        changed |= DrawCardWord(word, fade);
    return changed;
}

// A voided card keeps its place: its lines grey and struck through.
QRect TRevealSequence::DrawVoidedCard(std::size_t card)
{
    const draw::TBatch& batch = *session_.Batch();
    const QRect rect = grid_.CardRect(static_cast<int>(card), static_cast<int>(batch.Cards.size()));
    TCardFade words = CardWords(card);
    DrawCard(words, 1, true);
    for (TWordAction& word : words.Words) {
        word.Color = VoidedText;
        DrawCardWord(word, FadeSteps);
    }
    stage_.PenColor = VoidMark;
    const int thick = std::max(2, grid_.Frame * 3);
    for (int i = 0; i < thick; ++i) {
        stage_.DrawLine(QPoint(rect.left() + i, rect.top()), QPoint(rect.right() - thick + i, rect.bottom()));
        stage_.DrawLine(QPoint(rect.left() + i, rect.bottom()), QPoint(rect.right() - thick + i, rect.top()));
    }
    return rect;
}

void TRevealSequence::GridTimer()
{
    ++gridStep_;
    bool more = false;
    // Each card shown on its own: cards apart in the grid would make one
    // rectangle of much that did not change.
    for (const TCardFade& card : fading_) {
        const int step = gridStep_ - card.Start;
        if (step >= 1 && step <= CardSteps)
            PresentRect(DrawCard(card, step, false));
        more = more || step < CardSteps;
    }
    if (more) {
        timer_.SetEnabled(true);
        return;
    }
    fading_.clear();
    emit CardsShown();
}

// The whole batch as it stands, after the stage was painted again: cards
// still fading are shown whole, so a new size or picture never replays a fade.
void TRevealSequence::PaintCards()
{
    const draw::TBatch* batch = session_.Batch();
    if (batch == nullptr)
        return;
    const bool wasFading = !fading_.empty();
    StartCards(false);
    timer_.SetEnabled(false);
    fading_.clear();
    for (std::size_t card = 0; card < batch->Cards.size(); ++card) {
        if (batch->Cards[card].Voided)
            DrawVoidedCard(card);
        else
            DrawCard(CardWords(card), CardSteps, true);
    }
    if (wasFading)
        emit CardsShown();
}

} // namespace presentation
