// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandDispatch.h"
#include "console/ConsoleContents.h"
#include "console/LoadClock.h"
#include "console/TextRows.h"
#include "draw/DrawSession.h"
#include "platform/WindowManager.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLabel;
class QPushButton;
class QScreen;
class QTimer;

namespace presentation {
class TAudienceView;
class TRevealSequence;
}

namespace console {

class TStagePreview;

class TKeysHelp;

// The presenter's screen: the stage as the audience sees it, the entry drawn
// last in full, what the next press does, what is left, the winners so far
// and the time. It reads the session, the reveal step and the stage window
// whenever they announce a change and holds no state of the draw itself.
class TConsoleWindow : public QWidget {
    Q_OBJECT

public:
    // Its keys and buttons run the main window's commands through `commands`.
    TConsoleWindow(const draw::TDrawSession& session, const presentation::TRevealSequence& sequence,
        const presentation::TAudienceView& view, const TLoadClock& clock, const TCommandDispatch& commands);
    ~TConsoleWindow() override;

    // Fills `screen`, the way the window system full-screens windows. Asks
    // not to take the keyboard from the window that has it (KWin gives it
    // anyway; keys pressed here go to the stage's dispatch all the same).
    void ShowOn(QScreen* screen, platform::TFullScreenWay way);

    // What is shown now, for the tests.
    const TConsoleContents& Contents() const { return contents_; }
    QString ClockText() const;
    const TStagePreview* Preview() const { return preview_; }
    TTextRows* WinnerList() const { return winners_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* VoidButton() const { return void_; }
    QPushButton* BlankButton() const { return blank_; }
    QPushButton* RollButton() const { return roll_; }

    // Asks once more, then voids the entry drawn last, or the card chosen.
    void ConfirmVoid();
    // What a click on a card's row of the batch does: chooses that card
    // (0-based) for the void.
    void OnChooseCard(std::function<void(std::size_t card)> choose) { chooseCard_ = std::move(choose); }
    TTextRows* FieldList() const { return fields_; }

    // The keys at a glance over the console, until the next key.
    void ShowKeys();
    void HideKeys();
    bool KeysShown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceKeys();
    void Refresh();
    void RefreshFields();
    void RefreshTiers();
    void RefreshWinners(const TWinnersChange& change);
    void RefreshClock();
    TTextRow FieldRow(std::size_t row) const;
    void SetSizes(int screenHeight);

    const draw::TDrawSession& session_;
    const presentation::TRevealSequence& sequence_;
    const presentation::TAudienceView& view_;
    const TLoadClock& clock_;
    const TCommandDispatch& commands_;
    TConsoleContents contents_;

    TStagePreview* preview_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* nextLabel_ = nullptr;
    QLabel* left_ = nullptr;
    QLabel* sealed_ = nullptr; // a sealed draw's seal and digits
    QLabel* entry_ = nullptr;
    TTextRows* fields_ = nullptr;
    // What the fields list shows: the entry's rows as formatted, or which
    // winner each card holds and how it is marked.
    std::vector<TTextRow> fieldRows_;
    struct TCardMark {
        std::size_t Winner;
        bool Voided;
        bool Chosen;
        bool operator==(const TCardMark&) const = default;
    };
    std::vector<TCardMark> cardMarks_;
    QLabel* more_ = nullptr;
    QLabel* tiersTitle_ = nullptr;
    TTextRows* tiers_ = nullptr;
    std::vector<TTextRow> tierRows_;
    TTextRows* winners_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* void_ = nullptr;
    QPushButton* blank_ = nullptr;
    QPushButton* roll_ = nullptr;
    QTimer* ticker_ = nullptr;
    QPointer<TKeysHelp> keys_;
    std::function<void(std::size_t card)> chooseCard_;
};

} // namespace console
