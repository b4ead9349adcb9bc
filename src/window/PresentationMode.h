// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScreenPlacement.h"
#include "platform/Clock.h"
#include "platform/ScreenSaver.h"
#include "platform/WindowManager.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QWidget;
class TPointerHider;

namespace console {
class TConsoleWindow;
}

// Presentation mode: the stage full screen on the screen its window is on,
// the presenter's console full screen on another, the display kept awake and
// the pointer hidden over the stage; screens coming and going are followed.
// It goes by the state the window really has: when the window system leaves
// full screen by itself (a desktop's own shortcut, a compositor), the console,
// the idle hold and the pointer follow, and the next switch starts from there.
class TPresentationMode : public QObject {
    Q_OBJECT

public:
    using TConsoleFactory = std::function<std::unique_ptr<console::TConsoleWindow>()>;

    // How long after a switch of ours the window system's reports to the
    // contrary are taken for ones sent before it heard us. KWin was seen to
    // send such a report 5 ms after our request and again after its answer,
    // when it moved the keyboard to the stage; a busy machine takes longer.
    static constexpr std::chrono::milliseconds SettleTime{2000};

    // `window` is the stage's top-level window, `view` the part of it the
    // audience watches. The console is made on first use. `clock` times the
    // settling of a switch.
    TPresentationMode(QWidget& window, QWidget& view, TConsoleFactory makeConsole,
        platform::TClock& clock = platform::TClock::System());
    ~TPresentationMode() override;

    // Whether the window is full screen, as the window system has it now.
    bool FullScreen() const;
    // Whether presentation mode is on: while a switch of ours settles, what
    // was asked; otherwise whether the window is full screen. The console,
    // the idle hold, the pointer and the menu's check mark follow this.
    bool Presenting() const { return Settling() ? asked_->FullScreen : FullScreen(); }
    // Whether a switch of ours is recent enough that reports to the contrary
    // are taken as crossing it.
    bool Settling() const { return asked_ && clock_.Now() < asked_->Until; }
    // Full screen on or off, from the state the window has, or, while a
    // switch of ours is settling, from the one asked.
    void Toggle();
    // Full screen on; nothing when it is on.
    void TurnOn();

    // The screen chosen for the stage, if any: taken whenever full screen
    // goes on while that screen is there. Setting it moves nothing.
    const std::optional<TScreenChoice>& Choice() const { return choice_; }
    void SetChoice(std::optional<TScreenChoice> choice) { choice_ = std::move(choice); }
    // Index among QGuiApplication::screens() of the chosen screen; -1 for the
    // window's own (no choice, or the chosen one is not there).
    int ChosenScreen() const;
    // Chooses the screen for the stage and puts it there, full screen,
    // whether full screen was on or not; no choice means the window's own.
    void ShowOn(std::optional<TScreenChoice> choice);
    // While full screen, the stage to the next screen, which becomes the one
    // chosen; the console makes way.
    void Swap();

    // The presenter's console beside a full-screen stage; null when none is open.
    console::TConsoleWindow* Console() const { return console_.get(); }
    const platform::TScreenSaverInhibitor& IdleHold() const { return idleHold_; }
    bool HidesPointer() const;

signals:
    // Presentation mode went on or off, switched or by the window system;
    // Presenting() says which.
    void Changed(bool on);
    // The presenter chose another screen for the stage.
    void ChoiceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Enter();
    void MoveStage(const TFullScreenPlan& plan);
    void Choose(std::optional<TScreenChoice> choice);
    void Leave();
    void Ask(bool fullScreen);
    void Follow();
    void SetOn(bool on, int consoleScreen);
    bool ModeOn() const { return idleHold_.Inhibited(); }
    void OpenConsole(int screen);
    void CloseConsole();
    void WindowShown();
    void ScreenChanged(QScreen* screen);
    void WatchScreen(QScreen* screen);
    void FollowScreensLater();
    void FollowScreens();
    void Report() const;
    TDesktop Desktop() const;
    TWindowPlace PlaceOf(const QWidget& widget) const;

    QWidget& window_;
    TConsoleFactory makeConsole_;
    TPointerHider* pointerHider_;
    platform::TScreenSaverInhibitor idleHold_;
    std::unique_ptr<console::TConsoleWindow> console_;
    platform::TClock& clock_;
    // The state last asked of the window system, and until when what it
    // reports to the contrary crossed our request (a compositor's configure
    // made from its state before it heard us).
    struct TRequest {
        bool FullScreen = false;
        platform::TClock::TTime Until;
    };
    std::optional<TRequest> asked_;
    bool shown_ = false;
    // How full screen was switched on, so it is switched off the same way.
    platform::TFullScreenWay way_ = platform::TFullScreenWay::WindowState;
    QRect saved_; // the window's client rectangle while full screen is on
    // The screen the stage went full screen on; null once it has gone.
    QPointer<QScreen> fullScreenOn_;
    // The screen the window is on, and the one it was on before that: where
    // the presenter was working before taking the window to the projector.
    QPointer<QScreen> lastScreen_;
    QPointer<QScreen> formerScreen_;
    std::optional<TScreenChoice> choice_;
};

// What the window system tells of a screen.
TScreenIdentity IdentityOf(const QScreen& screen);
