// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresentationMode.h"

#include "PointerHider.h"
#include "console/ConsoleWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Where the window system has put the stage and the console, each time it
// tells: QT_LOGGING_RULES="tessaran.presentation.debug=true" shows it. A
// Wayland compositor may offer no other way to see where a window went.
Q_LOGGING_CATEGORY(lcPresentation, "tessaran.presentation", QtWarningMsg)
// The sizes the window system gave them, each time: "stage 1024×768;
// console 1280×1024". Where a compositor says only which output a window
// entered, the size shows which output it fills.
Q_LOGGING_CATEGORY(lcPresentationSize, "tessaran.presentation.size", QtWarningMsg)

namespace {

// "full screen on HDMI-1", "windowed on eDP-1, active" (it has the keys), "closed".
QString Where(const QWidget* widget)
{
    if (widget == nullptr || !widget->isVisible())
        return QStringLiteral("closed");
    const QWindow* handle = widget->windowHandle();
    const QScreen* screen = handle != nullptr ? handle->screen() : widget->screen();
    return QStringLiteral("%1 on %2%3").arg(widget->isFullScreen() ? QStringLiteral("full screen") : QStringLiteral("windowed"),
        screen != nullptr ? screen->name() : QStringLiteral("no screen"),
        widget->isActiveWindow() ? QStringLiteral(", active") : QString());
}

QScreen* ScreenAt(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}

int IndexOf(const QScreen* screen)
{
    return screen != nullptr ? static_cast<int>(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen))) : -1;
}

} // namespace

TPresentationMode::TPresentationMode(QWidget& window, QWidget& view, TConsoleFactory makeConsole, platform::TClock& clock)
    : window_(window), makeConsole_(std::move(makeConsole)), pointerHider_(new TPointerHider(&view)), clock_(clock)
{
    window_.installEventFilter(this);
    // A projector plugged in or pulled mid-evening.
    for (QScreen* screen : QGuiApplication::screens())
        WatchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        WatchScreen(screen);
        FollowScreensLater();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &TPresentationMode::FollowScreensLater);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &TPresentationMode::FollowScreensLater);
}

TPresentationMode::~TPresentationMode() = default;

bool TPresentationMode::FullScreen() const
{
    return window_.isFullScreen();
}

bool TPresentationMode::HidesPointer() const
{
    return pointerHider_->Enabled();
}

// While the window system has yet to answer a switch, what it will answer is
// what was asked; what it says meanwhile may be from before.
void TPresentationMode::Toggle()
{
    if (Presenting())
        Leave();
    else
        Enter();
}

void TPresentationMode::TurnOn()
{
    if (!Presenting())
        Enter();
}

int TPresentationMode::ChosenScreen() const
{
    return ::ChosenScreen(Desktop().Identities, choice_);
}

void TPresentationMode::ShowOn(std::optional<TScreenChoice> choice)
{
    Choose(std::move(choice));
    if (!Presenting()) {
        Enter();
        return;
    }
    const int chosen = ChosenScreen();
    if (chosen < 0)
        return; // the window's own screen: where the stage already is
    const TDesktop desktop = Desktop();
    const int stage = ScreenOf(desktop, PlaceOf(window_));
    if (chosen == stage)
        return;
    const int console = console_ != nullptr ? ScreenOf(desktop, PlaceOf(*console_)) : -1;
    MoveStage(PlanMove(desktop, stage, console, chosen));
}

void TPresentationMode::Swap()
{
    if (!Presenting())
        return;
    const TDesktop desktop = Desktop();
    const int stage = ScreenOf(desktop, PlaceOf(window_));
    const int console = console_ != nullptr ? ScreenOf(desktop, PlaceOf(*console_)) : -1;
    const TFullScreenPlan plan = PlanSwap(desktop, stage, console);
    if (plan.AudienceScreen == stage)
        return;
    Choose(ChoiceOf(desktop.Identities[plan.AudienceScreen]));
    MoveStage(plan);
}

void TPresentationMode::Choose(std::optional<TScreenChoice> choice)
{
    if (choice_ == choice)
        return;
    choice_ = std::move(choice);
    emit ChoiceChanged();
}

// The console first, off the screen the stage is coming to.
void TPresentationMode::MoveStage(const TFullScreenPlan& plan)
{
    QScreen* screen = ScreenAt(plan.AudienceScreen);
    if (screen == nullptr)
        return;
    fullScreenOn_ = screen;
    Ask(true);
    const bool consoleOpen = console_ != nullptr;
    if (consoleOpen)
        OpenConsole(plan.ConsoleScreen);
    platform::ShowFullScreenOn(window_, screen, way_);
    if (!consoleOpen)
        OpenConsole(plan.ConsoleScreen);
}

void TPresentationMode::Enter()
{
    const TDesktop desktop = Desktop();
    const TFullScreenPlan plan = PlanFullScreen(desktop, PlaceOf(window_), IndexOf(formerScreen_), choice_);
    way_ = desktop.Way;
    saved_ = window_.geometry();
    QScreen* screen = ScreenAt(plan.AudienceScreen);
    fullScreenOn_ = screen;
    Ask(true);
    // The window system fills the screen the window is given and, on the
    // way back, puts it where it was; the native window stays.
    platform::ShowFullScreenOn(window_, screen != nullptr ? screen : window_.screen(), way_);
    SetOn(true, plan.ConsoleScreen);
}

void TPresentationMode::Leave()
{
    Ask(false);
    SetOn(false, -1);
    const TDesktop desktop = Desktop();
    // A compositor puts the window back where it was, even on a screen that
    // has gone meanwhile (KWin does), and the program cannot move it there:
    // shown anew, the window is placed by the compositor on a screen that is.
    if (!desktop.PositionsKnown && fullScreenOn_.isNull()) {
        window_.hide();
        window_.setWindowState(window_.windowState() & ~Qt::WindowFullScreen);
        if (saved_.isValid())
            window_.resize(saved_.size());
        window_.show();
        return;
    }
    window_.setWindowState(window_.windowState() & ~Qt::WindowFullScreen);
    // Nobody else keeps the old place on bare X, nor the place on another
    // screen than the one the stage went to. Its screen may have gone meanwhile.
    const bool cameFromElsewhere = desktop.PositionsKnown && saved_.isValid()
        && ScreenHolding(saved_, desktop.Screens) != IndexOf(fullScreenOn_);
    if ((way_ == platform::TFullScreenWay::Geometry || cameFromElsewhere) && saved_.isValid())
        window_.setGeometry(KeptOnScreen(saved_, desktop.Screens));
}

// The state changes our switch makes meanwhile, here and in the window
// system, are not news; once it has settled, the window's state counts again.
void TPresentationMode::Ask(bool fullScreen)
{
    asked_ = TRequest{fullScreen, clock_.Now() + SettleTime};
    clock_.CallAt(asked_->Until, this, [this] { Follow(); });
}

// After the window system changed the state, by itself or answering us, and
// once our own switch has settled: the mode comes to what Presenting() says.
void TPresentationMode::Follow()
{
    if (Settling() || Presenting() == ModeOn())
        return;
    way_ = platform::FullScreenWay();
    saved_ = QRect();
    fullScreenOn_ = window_.screen();
    SetOn(FullScreen(), PlanFullScreen(Desktop(), PlaceOf(window_), IndexOf(formerScreen_)).ConsoleScreen);
}

// The idle hold first: an error there leaves the rest as it was.
void TPresentationMode::SetOn(bool on, int consoleScreen)
{
    const bool was = ModeOn();
    if (on) {
        idleHold_.Inhibit(tr("抽選を全画面で表示中"), window_.windowHandle());
        pointerHider_->SetEnabled(true);
        OpenConsole(consoleScreen);
    } else {
        CloseConsole();
        pointerHider_->SetEnabled(false);
        idleHold_.Release();
    }
    if (ModeOn() != was)
        emit Changed(on);
}

// Shown without activating, so the keys stay with the stage.
void TPresentationMode::OpenConsole(int screen)
{
    QScreen* target = ScreenAt(screen);
    if (target == nullptr)
        return;
    if (console_ == nullptr) {
        console_ = makeConsole_();
        console_->installEventFilter(this);
    } else if (console_->isVisible() && console_->isFullScreen() && console_->windowHandle()->screen() == target) {
        return; // already there
    }
    console_->ShowOn(target, way_);
    connect(console_->windowHandle(), &QWindow::screenChanged, this, &TPresentationMode::Report, Qt::UniqueConnection);
    Report();
}

// Later, not now: the key or button that closes it may still be on its way
// through the console's own handlers.
void TPresentationMode::CloseConsole()
{
    if (console_ == nullptr)
        return;
    console_->hide();
    console_.release()->deleteLater();
    Report();
}

void TPresentationMode::Report() const
{
    if (lcPresentation().isDebugEnabled())
        qCDebug(lcPresentation).noquote() << QStringLiteral("stage: %1; console: %2").arg(Where(&window_), Where(console_.get()));
    if (lcPresentationSize().isDebugEnabled()) {
        const auto size = [](const QWidget* widget) {
            return widget != nullptr && widget->isVisible()
                ? QStringLiteral("%1×%2").arg(widget->width()).arg(widget->height()) : QStringLiteral("closed");
        };
        qCDebug(lcPresentationSize).noquote() << QStringLiteral("stage %1; console %2").arg(size(&window_), size(console_.get()));
    }
}

bool TPresentationMode::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowStateChange || type == QEvent::ActivationChange)
        QMetaObject::invokeMethod(this, &TPresentationMode::Report, Qt::QueuedConnection);
    // The native window hears every state the window system reports, also
    // one the widget already has (the answer to our own switch); the widget
    // hears changes only. Followed once the change is through: the window
    // system may still be telling the rest of it.
    const bool stage = watched == &window_ || watched == window_.windowHandle();
    if (type == QEvent::Resize && (watched == &window_ || watched == console_.get())
        && lcPresentationSize().isDebugEnabled())
        QMetaObject::invokeMethod(this, &TPresentationMode::Report, Qt::QueuedConnection);
    if (stage && type == QEvent::WindowStateChange)
        QMetaObject::invokeMethod(this, &TPresentationMode::Follow, Qt::QueuedConnection);
    if (watched == &window_ && type == QEvent::Show && !shown_)
        WindowShown();
    return QObject::eventFilter(watched, event);
}

void TPresentationMode::WindowShown()
{
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr)
        return;
    shown_ = true;
    handle->installEventFilter(this);
    lastScreen_ = handle->screen();
    connect(handle, &QWindow::screenChanged, this, &TPresentationMode::ScreenChanged);
    Report();
}

void TPresentationMode::ScreenChanged(QScreen* screen)
{
    // A full-screen stage only follows its screen; the presenter's own place is kept.
    if (!FullScreen() && lastScreen_ != nullptr && lastScreen_ != screen)
        formerScreen_ = lastScreen_;
    lastScreen_ = screen;
    Report();
}

void TPresentationMode::WatchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &TPresentationMode::FollowScreensLater);
}

// Qt is still rearranging its screens when it reports one gone; look once it is done.
void TPresentationMode::FollowScreensLater()
{
    QTimer::singleShot(0, this, &TPresentationMode::FollowScreens);
}

void TPresentationMode::FollowScreens()
{
    if (!shown_)
        return;
    TDesktop desktop = Desktop();
    // Followed the way it was switched on.
    if (FullScreen())
        desktop.Way = way_;
    std::optional<TWindowPlace> console;
    if (console_ != nullptr)
        console = PlaceOf(*console_);
    const TScreensPlan plan = PlanScreensChanged(desktop, FullScreen(), PlaceOf(window_), console, IndexOf(formerScreen_));
    if (plan.CloseConsole)
        CloseConsole();
    else if (plan.ConsoleScreen >= 0)
        OpenConsole(plan.ConsoleScreen);
    if (plan.Refill) {
        Ask(true);
        platform::ShowFullScreenOn(window_, ScreenAt(*plan.Refill), platform::TFullScreenWay::Geometry);
    }
    if (plan.MoveTo)
        window_.move(*plan.MoveTo);
}

TDesktop TPresentationMode::Desktop() const
{
    TDesktop desktop;
    desktop.PositionsKnown = platform::WindowPositionsKnown();
    desktop.Way = platform::FullScreenWay();
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop.Screens << screen->geometry();
        desktop.Identities << IdentityOf(*screen);
    }
    return desktop;
}

TScreenIdentity IdentityOf(const QScreen& screen)
{
    const QSize pixels = (QSizeF(screen.geometry().size()) * screen.devicePixelRatio()).toSize();
    return {screen.name(), screen.manufacturer(), screen.model(), pixels};
}

TWindowPlace TPresentationMode::PlaceOf(const QWidget& widget) const
{
    const QWindow* handle = widget.windowHandle();
    return {widget.frameGeometry(), IndexOf(handle != nullptr ? handle->screen() : widget.screen())};
}
