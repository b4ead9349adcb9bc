// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs on a private session bus (dbus-run-session) against a stand-in
// screen saver service that prints the calls it gets. The offscreen platform
// has no X server, so only the session bus part is seen here.
#include "MainForm.h"
#include "platform/ScreenSaver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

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
        QElapsedTimer clock;
        clock.start();
        while (lines_.size() < count && clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process_.waitForReadyRead(10);
            while (process_.canReadLine())
                lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        }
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

// "Inhibit app|reason 7001" -> 7001
QString CookieOf(const QString& inhibitLine) { return inhibitLine.section(QLatin1Char(' '), -1); }

TEST(ScreenSaverInhibitor, TakesOneInhibitionAndGivesBackThatCookie)
{
    // Both usual object paths, and only the second one some desktops use.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("--path"), QStringLiteral("/ScreenSaver")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        StandIn standIn(args);
        ASSERT_TRUE(standIn.Ready());
        TScreenSaverInhibitor inhibitor;

        inhibitor.Inhibit(Reason);
        inhibitor.Inhibit(Reason);
        QStringList calls = standIn.Wait(1);
        calls += standIn.Settle();
        ASSERT_EQ(calls.size(), 1) << calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(calls[0].section(QLatin1Char(' '), 1, 1), QCoreApplication::applicationName() + QLatin1Char('|') + Reason);
        EXPECT_TRUE(inhibitor.Inhibited());

        inhibitor.Release();
        inhibitor.Release();
        QStringList released = standIn.Wait(1);
        released += standIn.Settle();
        EXPECT_EQ(released, QStringList{QStringLiteral("UnInhibit ") + CookieOf(calls[0])});
        EXPECT_FALSE(inhibitor.Inhibited());

        // Taken again: a fresh cookie, given back in turn.
        inhibitor.Inhibit(Reason);
        const QStringList again = standIn.Wait(1);
        ASSERT_EQ(again.size(), 1);
        EXPECT_NE(CookieOf(again[0]), CookieOf(calls[0]));
        inhibitor.Release();
        EXPECT_EQ(standIn.Wait(1), QStringList{QStringLiteral("UnInhibit ") + CookieOf(again[0])});
    }
}

TEST(ScreenSaverInhibitor, GivesBackOnDestructionEvenBeforeTheReply)
{
    // The reply already in, or still on its way when the holder goes.
    for (int delay : {0, 400}) {
        SCOPED_TRACE(delay);
        StandIn standIn({QStringLiteral("--delay"), QString::number(delay)});
        ASSERT_TRUE(standIn.Ready());
        auto inhibitor = std::make_unique<TScreenSaverInhibitor>();
        inhibitor->Inhibit(Reason);
        const QStringList calls = standIn.Wait(1);
        ASSERT_EQ(calls.size(), 1);
        if (delay == 0)
            standIn.Settle(100); // let the reply arrive
        inhibitor.reset();
        EXPECT_EQ(standIn.Wait(1), QStringList{QStringLiteral("UnInhibit ") + CookieOf(calls[0])});
    }
}

TEST(ScreenSaverInhibitor, ReleasedBeforeTheReplyGivesBackWhenItComes)
{
    StandIn standIn({QStringLiteral("--delay"), QStringLiteral("400")});
    ASSERT_TRUE(standIn.Ready());
    TScreenSaverInhibitor inhibitor;
    inhibitor.Inhibit(Reason);
    const QStringList first = standIn.Wait(1);
    ASSERT_EQ(first.size(), 1);
    inhibitor.Release();
    // On again before the first reply: the late first cookie goes back, the second stays.
    inhibitor.Inhibit(Reason);
    QStringList calls = standIn.Wait(2);
    calls += standIn.Settle(600);
    ASSERT_EQ(calls.size(), 2) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(calls[0].startsWith(QLatin1String("Inhibit ")));
    EXPECT_EQ(calls[1], QStringLiteral("UnInhibit ") + CookieOf(first[0]));
    inhibitor.Release();
    EXPECT_EQ(standIn.Wait(1), QStringList{QStringLiteral("UnInhibit ") + CookieOf(calls[0])});
}

// No error box (the test main fails on one) and no waiting on the bus.
void ExpectQuietAndQuick()
{
    QElapsedTimer clock;
    clock.start();
    {
        TScreenSaverInhibitor inhibitor;
        inhibitor.Inhibit(Reason);
        EXPECT_TRUE(inhibitor.Inhibited());
        EXPECT_FALSE(inhibitor.XSuspended());
        QCoreApplication::processEvents();
        inhibitor.Release();
        inhibitor.Inhibit(Reason);
    }
    EXPECT_LT(clock.elapsed(), 200);
}

TEST(ScreenSaverInhibitor, NoServiceIsQuietAndQuick) { ExpectQuietAndQuick(); }

// Run with the session bus pointing nowhere.
TEST(ScreenSaverInhibitorNoBus, NoBusIsQuietAndQuick) { ExpectQuietAndQuick(); }

TEST(ScreenSaverInhibitor, FollowsFullScreenAndIsGivenBackOnQuitting)
{
    StandIn standIn;
    ASSERT_TRUE(standIn.Ready());
    auto form = std::make_unique<TForm1>();
    form->show();

    form->mnFullScreenClick();
    const QStringList on = standIn.Wait(1);
    ASSERT_EQ(on.size(), 1);
    form->mnFullScreenClick();
    EXPECT_EQ(standIn.Wait(1), QStringList{QStringLiteral("UnInhibit ") + CookieOf(on[0])});

    form->mnFullScreenClick();
    const QStringList again = standIn.Wait(1);
    ASSERT_EQ(again.size(), 1);
    standIn.Settle(100);
    form.reset();
    EXPECT_EQ(standIn.Wait(1), QStringList{QStringLiteral("UnInhibit ") + CookieOf(again[0])});
}

} // namespace
