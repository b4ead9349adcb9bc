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

class PresentationModeTest : public testing::Test {
protected:
    PresentationModeTest()
    {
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
