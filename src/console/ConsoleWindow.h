// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/ConsoleContents.h"
#include "draw/DrawSession.h"
#include "platform/WindowManager.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QWidget>
#include <functional>
#include <optional>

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

// When the session last loaded or resumed a draw. Kept by the main window
// from the start, so a console opened later still knows.
class TLoadClock {
public:
    explicit TLoadClock(draw::TDrawSession& session);
    // Whole seconds since then; none before the first load.
    std::optional<qint64> SecondsSinceLoad() const;

private:
    QElapsedTimer since_;
    draw::TObservation loads_;
};

// The winners, newest first. Each row keeps the height its text wraps to at
// the list's width: a row added then costs the list's layout a look-up per
// row, where laying out the text of every row again took ten thousand
// winners longer than the press.
class TWinnerList : public QListWidget {
public:
    explicit TWinnerList(QWidget* parent);
    // Measures a row of the list, once its text and font are set.
    void Measure(QListWidgetItem& item) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MeasureAll();

    int measuredWidth_ = -1;
};

// What the console asks of the main window: every key pressed on it, and the
// commands its buttons stand for. The window runs them through its one
// dispatch, so the console never acts on the draw by itself.
struct TConsoleActions {
    std::function<bool(const QKeyEvent&)> Key; // true when the key was taken
    std::function<void()> Next;
    std::function<void()> Void;
    std::function<void()> Blank;
    std::function<void()> Roll;
};

// The presenter's screen: the stage as the audience sees it, the entry drawn
// last in full, what the next press does, what is left, the winners so far
// and the time. It reads the session, the reveal step and the stage window
// whenever they announce a change and holds no state of the draw itself.
class TConsoleWindow : public QWidget {
    Q_OBJECT

public:
    TConsoleWindow(const draw::TDrawSession& session, const presentation::TRevealSequence& sequence,
        const presentation::TAudienceView& view, const TLoadClock& clock, TConsoleActions actions);
    ~TConsoleWindow() override;

    // Fills `screen`, the way the window system full-screens windows. Asks
    // not to take the keyboard from the window that has it (KWin gives it
    // anyway; keys pressed here go to the stage's dispatch all the same).
    void ShowOn(QScreen* screen, platform::TFullScreenWay way);

    // What is shown now, for the tests.
    const TConsoleContents& Contents() const { return contents_; }
    QString ClockText() const;
    const TStagePreview* Preview() const { return preview_; }
    const QListWidget* WinnerList() const { return winners_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* VoidButton() const { return void_; }
    QPushButton* BlankButton() const { return blank_; }
    QPushButton* RollButton() const { return roll_; }

    // Asks once more, then voids the entry drawn last.
    void ConfirmVoid();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Refresh();
    void RefreshFields();
    void RefreshTiers();
    void RefreshWinners(const TWinnersChange& change);
    void RefreshClock();
    void SetSizes(int screenHeight);

    const draw::TDrawSession& session_;
    const presentation::TRevealSequence& sequence_;
    const presentation::TAudienceView& view_;
    const TLoadClock& clock_;
    TConsoleActions actions_;
    TConsoleContents contents_;

    TStagePreview* preview_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* nextLabel_ = nullptr;
    QLabel* left_ = nullptr;
    QLabel* entry_ = nullptr;
    QListWidget* fields_ = nullptr;
    QLabel* more_ = nullptr;
    QLabel* tiersTitle_ = nullptr;
    QListWidget* tiers_ = nullptr;
    TWinnerList* winners_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* void_ = nullptr;
    QPushButton* blank_ = nullptr;
    QPushButton* roll_ = nullptr;
    QTimer* ticker_ = nullptr;
};

} // namespace console
