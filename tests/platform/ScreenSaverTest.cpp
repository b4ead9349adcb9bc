// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs on a private session bus (dbus-run-session) against a stand-in
// screen saver service that prints the calls it gets. The offscreen platform
// has no X server, so only the session bus part is seen here.
#include "MainForm.h"
#include "platform/ScreenSaver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

// Readable failure messages for the recorded calls.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::TScreenSaverInhibitor;

const QString Reason = QStringLiteral("抽選を全画面で表示中");

class StandIn {
public:
    explicit StandIn(const QStringList& args = {})
    {
        process_.setProgram(QStringLiteral(TESSARAN_STANDIN));
        process_.setArguments(args);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        const QStringList ready = Wait(1);
        ready_ = ready == QStringList{QStringLiteral("ready")};
    }
    ~StandIn()
    {
        process_.kill();
        process_.waitForFinished();
    }
    bool Ready() const { return ready_; }

    // The calls seen so far, once at least `count` of them came (or time ran
    // out); events keep flowing meanwhile, so async replies get delivered.
    QStringList Wait(int count, int milliseconds = 5000)
    {
        (void)QTest::qWaitFor(
            [&] {
                while (process_.canReadLine())
                    lines_ << QString::fromUtf8(process_.readLine()).trimmed();
                return lines_.size() >= count;
            },
            milliseconds);
        QStringList seen = lines_;
        lines_.clear();
        return seen;
    }
    // Everything that comes within a while: for checking that nothing does.
    QStringList Settle(int milliseconds = 300) { return Wait(1000, milliseconds); }

private:
    QProcess process_;
    QStringList lines_;
    bool ready_ = false;
};

// The two services the inhibition is taken from, as the stand-in shows their calls.
struct Service {
    const char* name;
    QStringList args;   // the stand-in's options
    QString inhibited;  // what an Inhibit call carries, before its token
    QString givenBack;  // the call that gives a token back, before the token
};

// Made on first use: the application's name is only known once it runs.
const std::array<Service, 2>& Services()
{
    static const std::array<Service, 2> services{{
        {"screen saver", {}, QCoreApplication::applicationName() + QLatin1Char('|') + Reason, QStringLiteral("UnInhibit ")},
        // No window to name; flag 8 asks only for the display to stay on.
        {"portal", {QStringLiteral("--portal")}, QStringLiteral("|8|") + Reason, QStringLiteral("Close ")},
    }};
    return services;
}

// "Inhibit app|reason 7001" -> 7001, "Inhibit |8|reason /request/t1" -> /request/t1
QString TokenOf(const QString& inhibitLine) { return inhibitLine.section(QLatin1Char(' '), -1); }
QString What(const QString& inhibitLine) { return inhibitLine.section(QLatin1Char(' '), 1, -2); }
QStringList GivenBack(const Service& service, const QString& inhibitLine) { return {service.givenBack + TokenOf(inhibitLine)}; }

TEST(ScreenSaverInhibitor, TakesOneInhibitionAndGivesBackItsToken)
{
    // Each service alone, and the screen saver at the other usual object path.
    struct Case {
        const Service& service;
        QStringList extraArgs;
    };
    const Case cases[] = {{Services()[0], {}}, {Services()[0], {QStringLiteral("--path"), QStringLiteral("/ScreenSaver")}}, {Services()[1], {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service.name + (" " + c.extraArgs.join(QLatin1Char(' ')).toStdString()));
        StandIn standIn(c.service.args + c.extraArgs);
        ASSERT_TRUE(standIn.Ready());
        TScreenSaverInhibitor inhibitor;

        inhibitor.Inhibit(Reason);
        inhibitor.Inhibit(Reason);
        QStringList calls = standIn.Wait(1);
        calls += standIn.Settle();
        ASSERT_EQ(calls.size(), 1) << calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(What(calls[0]), c.service.inhibited);
        EXPECT_TRUE(inhibitor.Inhibited());

        inhibitor.Release();
        inhibitor.Release();
        QStringList released = standIn.Wait(1);
        released += standIn.Settle();
        EXPECT_EQ(released, GivenBack(c.service, calls[0]));
        EXPECT_FALSE(inhibitor.Inhibited());

        // Taken again: a fresh token, given back in turn.
        inhibitor.Inhibit(Reason);
        const QStringList again = standIn.Wait(1);
        ASSERT_EQ(again.size(), 1);
        EXPECT_NE(TokenOf(again[0]), TokenOf(calls[0]));
        inhibitor.Release();
        EXPECT_EQ(standIn.Wait(1), GivenBack(c.service, again[0]));
    }
}

TEST(ScreenSaverInhibitor, GivesBackOnDestructionEvenBeforeTheReply)
{
    // The reply already in, or still on its way when the holder goes.
    for (const Service& service : Services()) {
        for (int delay : {0, 400}) {
            SCOPED_TRACE(std::string(service.name) + ", delay " + std::to_string(delay));
            StandIn standIn(service.args + QStringList{QStringLiteral("--delay"), QString::number(delay)});
            ASSERT_TRUE(standIn.Ready());
            auto inhibitor = std::make_unique<TScreenSaverInhibitor>();
            inhibitor->Inhibit(Reason);
            const QStringList calls = standIn.Wait(1);
            ASSERT_EQ(calls.size(), 1);
            if (delay == 0)
                standIn.Settle(100); // let the reply arrive
            inhibitor.reset();
            EXPECT_EQ(standIn.Wait(1), GivenBack(service, calls[0]));
        }
    }
}

TEST(ScreenSaverInhibitor, ReleasedBeforeTheReplyGivesBackWhenItComes)
{
    for (const Service& service : Services()) {
        SCOPED_TRACE(service.name);
        StandIn standIn(service.args + QStringList{QStringLiteral("--delay"), QStringLiteral("400")});
        ASSERT_TRUE(standIn.Ready());
        TScreenSaverInhibitor inhibitor;
        inhibitor.Inhibit(Reason);
        const QStringList first = standIn.Wait(1);
        ASSERT_EQ(first.size(), 1);
        inhibitor.Release();
        // On again before the first reply: the late first token goes back, the second stays.
        inhibitor.Inhibit(Reason);
        QStringList calls = standIn.Wait(2);
        calls += standIn.Settle(600);
        ASSERT_EQ(calls.size(), 2) << calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(calls[0].startsWith(QLatin1String("Inhibit ")));
        EXPECT_EQ(calls.mid(1), GivenBack(service, first[0]));
        inhibitor.Release();
        EXPECT_EQ(standIn.Wait(1), GivenBack(service, calls[0]));

        // Off before the reply and left off: the late token still goes back.
        inhibitor.Inhibit(Reason);
        const QStringList last = standIn.Wait(1);
        ASSERT_EQ(last.size(), 1);
        inhibitor.Release();
        EXPECT_EQ(standIn.Wait(1), GivenBack(service, last[0]));
    }
}

// No error box (the test main fails on one), and nothing held by mistake.
void ExpectQuiet()
{
    TScreenSaverInhibitor inhibitor;
    inhibitor.Inhibit(Reason);
    EXPECT_TRUE(inhibitor.Inhibited());
    EXPECT_FALSE(inhibitor.XSuspended());
    QCoreApplication::processEvents();
    inhibitor.Release();
    EXPECT_FALSE(inhibitor.Inhibited());
    inhibitor.Inhibit(Reason);
}

TEST(ScreenSaverInhibitor, NoServiceIsQuiet) { ExpectQuiet(); }

// Run with the session bus pointing nowhere.
TEST(ScreenSaverInhibitorNoBus, NoBusIsQuiet) { ExpectQuiet(); }

TEST(ScreenSaverInhibitor, FollowsFullScreenAndIsGivenBackOnQuitting)
{
    // Both services at once, as on a desktop that offers both.
    StandIn screenSaver(Services()[0].args);
    StandIn portal(Services()[1].args);
    ASSERT_TRUE(screenSaver.Ready());
    ASSERT_TRUE(portal.Ready());
    StandIn* standIns[] = {&screenSaver, &portal};
    auto form = std::make_unique<TForm1>();
    form->show();

    QStringList on[2];
    form->Dispatch().Run(TCommand::FullScreen);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(Services()[i].name);
        on[i] = standIns[i]->Wait(1);
        ASSERT_EQ(on[i].size(), 1);
    }
    form->Dispatch().Run(TCommand::FullScreen);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(Services()[i].name);
        EXPECT_EQ(standIns[i]->Wait(1), GivenBack(Services()[i], on[i][0]));
    }

    form->Dispatch().Run(TCommand::FullScreen);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(Services()[i].name);
        on[i] = standIns[i]->Wait(1);
        ASSERT_EQ(on[i].size(), 1);
        standIns[i]->Settle(100);
    }
    form.reset();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(Services()[i].name);
        EXPECT_EQ(standIns[i]->Wait(1), GivenBack(Services()[i], on[i][0]));
    }
}

} // namespace
