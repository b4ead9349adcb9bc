// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Presentation mode on two screens of the offscreen platform, a laptop and a
// projector right of it, as the window system reports its changes.
#include "MainForm.h"

#include "FormHook.h"

#include "ErrorBoxes.h"
#include "ManualClock.h"
#include "PresentationMode.h"
#include "TempDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

using TConfigure = void (*)(const QJsonObject&, QPlatformNativeInterface*);
using TConfiguration = QJsonObject (*)(QPlatformNativeInterface*);

QJsonObject Screen(const char* name, int x, int width, int height)
{
    return {{"name", name}, {"x", x}, {"y", 0}, {"width", width}, {"height", height}, {"logicalDpi", 96},
        {"logicalBaseDpi", 96}, {"dpr", 1.0}};
}

// Where the window keeps the screen chosen; each test starts with none.
QSettings Settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tessaran"), QStringLiteral("tessaran"));
}

void ForgetScreen()
{
    QSettings settings = Settings();
    settings.remove(QStringLiteral("stage"));
}

class PresentationModeTest : public testing::Test {
protected:
    PresentationModeTest()
    {
        ForgetScreen();
        QPlatformNativeInterface* native = qApp->platformNativeInterface();
        configure_ = reinterpret_cast<TConfigure>(native->nativeResourceForIntegration("setConfiguration"));
        const auto configuration = reinterpret_cast<TConfiguration>(native->nativeResourceForIntegration("configuration"));
        if (configure_ == nullptr || configuration == nullptr)
            return;
        before_ = configuration(native);
        QJsonObject twoScreens = before_;
        twoScreens[QStringLiteral("screens")] = QJsonArray{Screen("laptop", 0, 1280, 1024), Screen("projector", 1280, 1024, 768)};
        configure_(twoScreens, native);
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
    }
    ~PresentationModeTest() override
    {
        ForgetScreen();
        if (configure_ != nullptr)
            configure_(before_, qApp->platformNativeInterface());
    }

    bool TwoScreens() const { return QGuiApplication::screens().size() == 2; }
    QScreen* Projector() const { return QGuiApplication::screens().value(1); }
    QScreen* Laptop() const { return QGuiApplication::screens().value(0); }

    // The check mark of the menu's full-screen item.
    bool Checked() const
    {
        for (const QAction* action : form.ViewMenu()->actions())
            if (action->isCheckable() && action->text().startsWith(QStringLiteral("全画面表示")))
                return action->isChecked();
        ADD_FAILURE() << "no full-screen item in the menu";
        return false;
    }

    // Everything presentation mode holds, on or off together.
    void ExpectPresenting(bool on)
    {
        EXPECT_EQ(form.Presentation().Presenting(), on);
        EXPECT_EQ(form.FullScreen(), on);
        EXPECT_EQ(Checked(), on);
        EXPECT_EQ(form.Presentation().IdleHold().Inhibited(), on);
        EXPECT_EQ(form.Presentation().HidesPointer(), on);
        EXPECT_EQ(form.Console() != nullptr && form.Console()->isVisible(), on);
    }

    // Past the time a switch of ours takes to settle.
    void Settle() { clock.Advance(TPresentationMode::SettleTime); }

    TConfigure configure_ = nullptr;
    QJsonObject before_;
    support::ErrorBoxes boxes;
    support::TempDir dir;
    support::ManualClock clock;
    TForm1 form{{.StartFile = QString::fromStdString(dir.Write("data.csv", "1,a,b,c\n2,d,e,f\n")),
        .Record = {.Enabled = false},
        .Clock = &clock}};
};

} // namespace

// The stage fills the projector it was taken to, the console the laptop.
TEST_F(PresentationModeTest, FullScreenOnTheProjectorPutsTheConsoleOnTheLaptop)
{
    ASSERT_TRUE(TwoScreens());
    form.move(1400, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.screen() == Projector(); }));
    const QRect placed = form.geometry();

    form.Dispatch().Run(TCommand::FullScreen);
    ExpectPresenting(true);
    EXPECT_EQ(form.windowHandle()->screen(), Projector());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() == Projector()->geometry(); }));
    EXPECT_EQ(form.Console()->geometry(), Laptop()->geometry());

    form.Dispatch().Run(TCommand::FullScreen);
    ExpectPresenting(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.geometry() == placed; }));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// A desktop's own shortcut or a compositor leaves full screen by itself: the
// check mark, the console, the idle hold and the pointer follow, and Alt+Enter
// then switches from the state the window has: on again. The other way round
// too: full screen by the window system opens the console.
TEST_F(PresentationModeTest, WindowSystemLeavingFullScreenTakesEverythingWithIt)
{
    ASSERT_TRUE(TwoScreens());
    form.move(1400, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.screen() == Projector(); }));
    ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier));
    ExpectPresenting(true);
    Settle();
    ASSERT_FALSE(form.Presentation().Settling());

    QWindowSystemInterface::handleWindowStateChanged(form.windowHandle(), Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Console() == nullptr; }));
    ExpectPresenting(false);

    ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier));
    ExpectPresenting(true);
    EXPECT_EQ(form.Console()->geometry(), Laptop()->geometry());

    ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier));
    ExpectPresenting(false);
    Settle();
    ASSERT_FALSE(form.Presentation().Settling());
    QWindowSystemInterface::handleWindowStateChanged(form.windowHandle(), Qt::WindowFullScreen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Console() != nullptr; }));
    ExpectPresenting(true);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// A compositor's report made before it heard our switch, arriving after it
// (KWin sends the old state on moving the keyboard, even after its answer):
// nothing closes and opens again; once the switch has settled, the state the
// window has then is what counts.
TEST_F(PresentationModeTest, ReportsCrossingOurOwnSwitchAreNotFollowed)
{
    ASSERT_TRUE(TwoScreens());
    form.move(1400, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.screen() == Projector(); }));
    ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier));
    const console::TConsoleWindow* console = form.Console();
    ASSERT_NE(console, nullptr);

    for (const Qt::WindowState reported : {Qt::WindowNoState, Qt::WindowFullScreen, Qt::WindowNoState}) {
        QWindowSystemInterface::handleWindowStateChanged(form.windowHandle(), reported);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.Console(), console);
        EXPECT_TRUE(form.Presentation().Presenting());
        EXPECT_TRUE(Checked());
    }
    // Alt+Enter meanwhile goes by what was asked: out of full screen.
    clock.Advance(TPresentationMode::SettleTime - std::chrono::milliseconds(1));
    EXPECT_TRUE(form.Presentation().Settling());
    EXPECT_TRUE(form.Presentation().Presenting());

    // The last word was "windowed": once settled, that is followed at once.
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(form.Console(), nullptr);
    ExpectPresenting(false);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// The projector pulled under the full-screen stage: the console closes, the
// stage goes on on the laptop, and leaving full screen later works as usual.
TEST_F(PresentationModeTest, ProjectorPulledClosesTheConsole)
{
    ASSERT_TRUE(TwoScreens());
    form.move(1400, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.screen() == Projector(); }));
    form.Dispatch().Run(TCommand::FullScreen);
    ASSERT_NE(form.Console(), nullptr);

    QJsonObject laptopOnly = before_;
    laptopOnly[QStringLiteral("screens")] = QJsonArray{Screen("laptop", 0, 1280, 1024)};
    configure_(laptopOnly, qApp->platformNativeInterface());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Console() == nullptr; }));
    EXPECT_TRUE(form.FullScreen());
    EXPECT_TRUE(form.Presentation().IdleHold().Inhibited());
    EXPECT_TRUE(support::ShowNextField(form));

    form.Dispatch().Run(TCommand::FullScreen);
    ExpectPresenting(false);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

namespace {

// What the presenter does in one case of the table below.
enum class Act { ShowOnProjector, ShowOnLaptop, ShowOnOwn, Swap, TurnOn, Toggle };

} // namespace

// Choosing a screen, the swap key and the remote's start key, from a window
// on either screen, windowed or full screen: where the stage and the console
// end up, and which screen is kept as chosen.
TEST_F(PresentationModeTest, ChosenScreenSwapAndStartKeyPutTheStageWhereAsked)
{
    ASSERT_TRUE(TwoScreens());
    const TScreenChoice projector{QStringLiteral("projector"), QString()};
    const TScreenChoice laptop{QStringLiteral("laptop"), QString()};
    const TScreenChoice absent{QStringLiteral("HDMI-9"), QStringLiteral("Beam 7")};
    struct ChoiceCase {
        const char* name;
        bool startOnProjector;
        bool startFullScreen;
        std::optional<TScreenChoice> kept; // before the act
        Act act;
        bool stageOnProjector;             // full screen there afterwards
        std::optional<TScreenChoice> choice; // afterwards
    };
    const ChoiceCase cases[] = {
        {"windowed on the laptop, the projector chosen", false, false, {}, Act::ShowOnProjector, true, projector},
        {"full screen on the laptop, the projector chosen", false, true, {}, Act::ShowOnProjector, true, projector},
        {"full screen on the projector, the laptop chosen", true, true, {}, Act::ShowOnLaptop, false, laptop},
        {"full screen on the projector, the projector chosen", true, true, {}, Act::ShowOnProjector, true, projector},
        {"windowed on the projector, its own screen chosen", true, false, projector, Act::ShowOnOwn, true, {}},
        {"full screen on the laptop, its own screen chosen", false, true, projector, Act::ShowOnOwn, false, {}},
        {"full screen on the laptop, swapped", false, true, {}, Act::Swap, true, projector},
        {"full screen on the projector, swapped", true, true, {}, Act::Swap, false, laptop},
        {"windowed on the laptop, the start key", false, false, {}, Act::TurnOn, false, {}},
        {"full screen on the projector, the start key changes nothing", true, true, {}, Act::TurnOn, true, {}},
        {"windowed on the laptop, Alt+Enter with the projector kept", false, false, projector, Act::Toggle, true, projector},
        {"windowed on the projector, Alt+Enter with the laptop kept", true, false, laptop, Act::Toggle, false, laptop},
        {"windowed on the projector, a kept screen not there", true, false, absent, Act::Toggle, true, absent},
    };
    TPresentationMode& mode = TForm1TestHook::Presentation(form);
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        mode.SetChoice(std::nullopt);
        form.move(c.startOnProjector ? 1400 : 100, 100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.screen() == (c.startOnProjector ? Projector() : Laptop()); }));
        if (c.startFullScreen) {
            mode.Toggle();
            ASSERT_TRUE(QTest::qWaitFor([&] { return form.FullScreen(); }));
        }
        Settle();
        mode.SetChoice(c.kept);
        int choices = 0;
        const QMetaObject::Connection counting = QObject::connect(&mode, &TPresentationMode::ChoiceChanged, [&] { ++choices; });

        switch (c.act) {
        case Act::ShowOnProjector: mode.ShowOn(projector); break;
        case Act::ShowOnLaptop: mode.ShowOn(laptop); break;
        case Act::ShowOnOwn: mode.ShowOn(std::nullopt); break;
        case Act::Swap: mode.Swap(); break;
        case Act::TurnOn: mode.TurnOn(); break;
        case Act::Toggle: mode.Toggle(); break;
        }
        QObject::disconnect(counting);
        Settle();

        QScreen* stage = c.stageOnProjector ? Projector() : Laptop();
        QScreen* other = c.stageOnProjector ? Laptop() : Projector();
        ExpectPresenting(true);
        EXPECT_EQ(form.windowHandle()->screen(), stage);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() == stage->geometry(); }));
        ASSERT_NE(form.Console(), nullptr);
        EXPECT_EQ(form.Console()->windowHandle()->screen(), other);
        EXPECT_EQ(form.Console()->geometry(), other->geometry());
        EXPECT_EQ(mode.Choice(), c.choice);
        EXPECT_EQ(choices, mode.Choice() != c.kept ? 1 : 0);

        mode.Toggle();
        Settle();
        ExpectPresenting(false);
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Windowed, the swap key does nothing; with one screen neither it nor a
// choice has anywhere else to go.
TEST_F(PresentationModeTest, SwapNeedsFullScreenAndASecondScreen)
{
    ASSERT_TRUE(TwoScreens());
    TPresentationMode& mode = TForm1TestHook::Presentation(form);
    mode.Swap();
    ExpectPresenting(false);
    EXPECT_EQ(mode.Choice(), std::nullopt);

    QJsonObject laptopOnly = before_;
    laptopOnly[QStringLiteral("screens")] = QJsonArray{Screen("laptop", 0, 1280, 1024)};
    configure_(laptopOnly, qApp->platformNativeInterface());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::screens().size() == 1; }));
    mode.ShowOn(TScreenChoice{QStringLiteral("projector"), QString()});
    EXPECT_TRUE(form.FullScreen());
    EXPECT_EQ(form.windowHandle()->screen(), QGuiApplication::screens().value(0));
    EXPECT_EQ(form.Console(), nullptr);
    mode.Swap();
    EXPECT_EQ(mode.Choice(), (TScreenChoice{QStringLiteral("projector"), QString()}));
    EXPECT_TRUE(form.FullScreen());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

namespace {

QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

int CheckedItem(const QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->isChecked())
            return i;
    return -1;
}

} // namespace

// View > Show On lists the screens; the one chosen takes the stage and is
// kept: the next start goes full screen there from the laptop. A kept
// screen that is not there at the next start is passed over in silence.
TEST_F(PresentationModeTest, ShowOnMenuChoosesTheScreenAndTheNextStartKeepsIt)
{
    ASSERT_TRUE(TwoScreens());
    QMenu* menu = form.ScreenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(menu), (QStringList{QStringLiteral("ウィンドウのある画面"), QStringLiteral("-"),
                                  QStringLiteral("laptop: 1280×1024"), QStringLiteral("projector: 1024×768")}));
    EXPECT_EQ(CheckedItem(menu), 0);

    form.move(100, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.screen() == Laptop(); }));
    menu->actions().at(3)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FullScreen(); }));
    EXPECT_EQ(form.windowHandle()->screen(), Projector());
    ASSERT_NE(form.Console(), nullptr);
    EXPECT_EQ(form.Console()->windowHandle()->screen(), Laptop());
    EXPECT_TRUE(Checked());
    EXPECT_EQ(CheckedItem(menu), 3);
    EXPECT_EQ(Settings().value(QStringLiteral("stage/screen")).toString(), QStringLiteral("projector"));
    form.Dispatch().Run(TCommand::FullScreen);
    Settle();

    struct Start {
        const char* name;
        const char* kept;
        QScreen* stage;
        int checked;
    };
    const Start starts[] = {
        {"the projector kept and there", "projector", Projector(), 3},
        {"a screen kept that is not there", "HDMI-9", Laptop(), 0},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        {
            QSettings settings = Settings();
            settings.setValue(QStringLiteral("stage/screen"), QString::fromLatin1(start.kept));
        }
        support::ManualClock clock;
        TForm1 next{{.StartFile = QString::fromStdString(dir.Path("data.csv")), .Record = {.Enabled = false}, .Clock = &clock}};
        next.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
        next.move(100, 100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return next.screen() == Laptop(); }));
        EXPECT_EQ(CheckedItem(next.ScreenMenu()), start.checked);
        ASSERT_TRUE(next.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier));
        EXPECT_TRUE(next.FullScreen());
        EXPECT_EQ(next.windowHandle()->screen(), start.stage);
        EXPECT_TRUE(QTest::qWaitFor([&] { return next.frameGeometry() == start.stage->geometry(); }));
        // Still kept, for an evening when that screen is there.
        EXPECT_EQ(Settings().value(QStringLiteral("stage/screen")).toString(), QString::fromLatin1(start.kept));
        next.Dispatch().Run(TCommand::FullScreen);
        clock.Advance(TPresentationMode::SettleTime);
    }

    // The projector pulled: the menu lists what is left.
    QJsonObject laptopOnly = before_;
    laptopOnly[QStringLiteral("screens")] = QJsonArray{Screen("laptop", 0, 1280, 1024)};
    configure_(laptopOnly, qApp->platformNativeInterface());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Captions(menu).size() == 3; }));
    EXPECT_EQ(Captions(menu), (QStringList{QStringLiteral("ウィンドウのある画面"), QStringLiteral("-"), QStringLiteral("laptop: 1280×1024")}));
    EXPECT_EQ(CheckedItem(menu), 0);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Full screen with the console open, the keys at a glance go over the
// console, never into a window the audience might see; the next key closes
// them and does nothing else.
TEST_F(PresentationModeTest, KeysAtAGlanceGoOverTheConsole)
{
    ASSERT_TRUE(TwoScreens());
    form.move(1400, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.screen() == Projector(); }));
    form.Dispatch().Run(TCommand::FullScreen);
    ASSERT_NE(form.Console(), nullptr);

    for (const int key : {Qt::Key_F1, Qt::Key_Question}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(form.Dispatch().KeyDown(key, Qt::NoModifier));
        EXPECT_TRUE(form.Console()->KeysShown());
        EXPECT_EQ(form.KeysWindow(), nullptr);
        const int step = form.Step();
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_FALSE(form.Console()->KeysShown());
        EXPECT_EQ(form.Step(), step);
    }
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.Step(), 1);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}
