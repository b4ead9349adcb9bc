// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "draw/DrawSession.h"
#include "presentation/Backdrop.h"
#include "presentation/GridLayout.h"
#include "presentation/TextLayout.h"
#include "presentation/WordAction.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <array>
#include <string>
#include <vector>

namespace platform {
class TBitmap;
class TTimer;
}

namespace presentation {

// The draw key's animation: the session says what a press does and which
// place of the stage comes next; this draws it there and fades it in from
// white over ten timer steps. The session, stage and timer are owned
// elsewhere; this only works on them.
class TRevealSequence : public QObject {
    Q_OBJECT

public:
    TRevealSequence(draw::TDrawSession& session, platform::TBitmap& stage, platform::TTimer& timer);

    // The place after the last one shown of the entry drawn last (0 before
    // its first); NoStep when none is on the stage since start, load or void.
    int Step() const;
    const TWordAction& CurrentWord() const { return currentWord_; }

    // A press of the draw key, as the session says it goes: brings a black
    // stage back, reveals the next field, or has the session draw the next
    // entry and reveals its first. True when it showed a field.
    bool ShowNextField();
    void TimerTimer();
    void ClearStage();
    // The stage takes the size of the area it is shown in, in device pixels,
    // and is shown whole; a finished entry is cleared rather than cut.
    void Resize(const QSize& size);
    // Device pixels per logical pixel where the stage is shown: the cards'
    // frames keep their thickness at display scale 2. Takes effect at the
    // next press or size.
    void SetDisplayScale(double scale) { displayScale_ = scale; }
    void PresentStage();
    // A picture in place of the white backdrop and its fan; null for those
    // again. The stage is painted again at once, the fields shown kept in
    // their places.
    void SetBackdrop(const QImage& picture);
    bool HasBackdropPicture() const { return backdrop_.HasPicture(); }

signals:
    // Part of the stage changed: the stage, and the rectangle of it to show again.
    void Presented(const QImage& stage, const QRect& rect);
    // Step() changed or the stage was cleared for a draw: a press was handled,
    // a file loaded, a draw voided or the stage brought back from black.
    void Stepped();
    // Every card a press drew has faded in.
    void CardsShown();

private:
    friend struct TRevealSequenceTestHook; // benchmarks restart a fade in place

    void PaintBackdrop();
    void RepaintStage();
    QRect DrawWord(const TWordAction& word, int fade);
    void FinishCurrentWord();
    void PresentRect(const QRect& rect);

    // A batch's cards: each fades in over a few steps, one starting at each
    // step, so a step draws a few cards however many there are.
    struct TCardFade {
        std::size_t Card = 0;
        int Start = 0; // the grid's step its fade starts at
        std::array<TWordAction, CardLines> Words;
    };
    void StartCards(bool refill);
    TCardFade CardWords(std::size_t card);
    QRect DrawCard(const TCardFade& card, int step, bool face);
    QRect DrawVoidedCard(std::size_t card);
    QRect DrawCardWord(const TWordAction& word, int fade);
    void PrepareCardWord(const TWordAction& word);
    void SetCardFont(const TWordAction& word);
    void GridTimer();
    void PaintCards();

    TGridLayout grid_;
    double displayScale_ = 1.0;
    bool gridShown_ = false; // the stage shows a batch's cards
    TWordAction prizeWord_;
    std::vector<TCardFade> fading_;
    int gridStep_ = 0;

    draw::TDrawSession& session_;
    draw::TObservation loads_;
    platform::TBitmap& stage_;
    platform::TTimer& timer_;
    TTextLayout text_;
    TWordAction currentWord_;
    // The fields of the entry on the stage before the current one, and
    // whether the current one is on it: what a backdrop painted again must
    // show once more.
    std::vector<TWordAction> revealed_;
    bool wordOnStage_ = false;
    TBackdrop backdrop_;
    // The stage holds exactly the backdrop at its size, so clearing it again
    // would paint the same pixels.
    bool cleanBackdrop_ = false;
    // The stage was cleared and the window has not been shown the result yet.
    bool unpresented_ = false;
};

} // namespace presentation
