// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's sound effects and the module they load. Whether the module
// is loaded is the process's: the missing module comes first, which leaves
// it unloaded, and each case runs in a process of its own under ctest.

#include "sound/SoundEffects.h"

#include "ErrorBoxes.h"
#include "TempDir.h"

#include <QMutex>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using sound::TCue;
using sound::TSoundEffects;

namespace {

// What the player tells, from whichever thread.
struct TLines {
    QMutex Lock;
    QStringList Lines;

    sound::TSoundWarn Warn()
    {
        return [this](const QString& line) {
            QMutexLocker locker(&Lock);
            Lines << line;
        };
    }
    QStringList Take()
    {
        QMutexLocker locker(&Lock);
        return Lines;
    }
};

} // namespace

// A cue asked for loads the module at once; one that is not there is told
// once and the draw goes on without sound.
TEST(SoundEffects, WithoutItsModuleTellsOnceAndStaysSilent)
{
    support::TempDir empty;
    TLines lines;
    TSoundEffects effects(lines.Warn(), {QString::fromStdString(empty.Path(""))});
    effects.SetEnabled(true);
    effects.Play(TCue::Draw);
    effects.StartRoll();
    effects.Play(TCue::Field);
    EXPECT_TRUE(effects.Enabled());
    EXPECT_FALSE(effects.Rolling());
    EXPECT_FALSE(effects.Ready());
    EXPECT_FALSE(TSoundEffects::Loaded());
    const QStringList told = lines.Take();
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("効果音の部品を読み込めません ("))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QLatin1String(sound::SoundModuleFile))) << told[0].toStdString();
}

// Off, nothing of the sound libraries is loaded; switched on before any
// window shows, the module waits for the first picture and then plays (here,
// without a sound server, it says so, which only the player in it can).
TEST(SoundEffects, LoadsItsModuleOnlyOnceOnAndAfterTheFirstFrame)
{
    TLines lines;
    TSoundEffects effects(lines.Warn(), {QStringLiteral(TESSARAN_SOUND_MODULE_FOLDER)});
    effects.Play(TCue::Draw);
    effects.StartRoll();
    effects.SetFolder(QStringLiteral("/nonexistent"));
    EXPECT_FALSE(effects.Rolling());
    EXPECT_FALSE(TSoundEffects::Loaded());

    effects.SetEnabled(true);
    QCoreApplication::processEvents(); // the load is queued behind a picture that has not come
    EXPECT_FALSE(TSoundEffects::Loaded());

    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return TSoundEffects::Loaded(); }, support::WaitLimit));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.Take().isEmpty(); }, support::WaitLimit));
    EXPECT_TRUE(lines.Take()[0].startsWith(QStringLiteral("効果音を鳴らせません"))) << lines.Take()[0].toStdString();
    effects.StartRoll();
    EXPECT_TRUE(effects.Rolling());
    effects.SetEnabled(false);
    EXPECT_FALSE(effects.Rolling());
}
