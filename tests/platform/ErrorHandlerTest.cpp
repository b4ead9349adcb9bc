// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ErrorBoxes.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"

#include <QStringList>
#include <gtest/gtest.h>

// Checks how errors turn into what the user sees: the text of the error box, the program title
// derived from its path, and the reporting of exceptions that escape a handler. The first two are
// tables of inputs and expected strings; the last runs throwing handlers and then compares the
// recorded box texts in order.
TEST(ErrorHandler, FullStopIsAddedAfterCharactersThatSortAfterIt)
{
    struct Case {
        QString message;
        QString shown;
    };
    // The last character decides: ")" (0x29) and "-" (0x2D) sort before "." (0x2E) and get
    // nothing, while "/" (0x2F), letters and Japanese characters get a full stop. An empty message
    // stays empty.
    const Case cases[] = {
        {QStringLiteral("ファイル data.csv は開けません"), QStringLiteral("ファイル data.csv は開けません.")},
        {QStringLiteral("リストのインデックスが範囲を超えています (0)"), QStringLiteral("リストのインデックスが範囲を超えています (0)")},
        {QStringLiteral("タイマーを取得できません"), QStringLiteral("タイマーを取得できません.")},
        {QStringLiteral("done."), QStringLiteral("done.")},
        {QStringLiteral("path/"), QStringLiteral("path/.")},
        {QStringLiteral("a-"), QStringLiteral("a-")},
        {QStringLiteral("x"), QStringLiteral("x.")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(platform::ErrorBoxText(c.message), c.shown);
    }
}

TEST(ErrorHandler, TitleComesFromTheExecutableName)
{
    struct Case {
        QString path;
        QString title;
    };
    // The directory goes, then everything from the first dot, and letters after the first become
    // lower case: LOTTERY.Draw.exe gives Lottery.
    const Case cases[] = {
        {QStringLiteral("/usr/bin/tessaran"), QStringLiteral("tessaran")},
        {QStringLiteral("/opt/x/Tessaran.bin"), QStringLiteral("Tessaran")},
        {QStringLiteral("LOTTERY.Draw.exe"), QStringLiteral("Lottery")},
        {QStringLiteral("build/tessaran-test"), QStringLiteral("tessaran-test")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(platform::ApplicationTitle(c.path), c.title);
    }
}

TEST(ErrorHandler, HandlerErrorsAreReportedAndTheProgramGoesOn)
{
    support::ErrorBoxes boxes;
    EXPECT_FALSE(platform::RunHandler([] { throw platform::TTimerError(); }));
    EXPECT_FALSE(platform::RunHandler([] { throw std::runtime_error("not ours"); }));
    EXPECT_TRUE(platform::RunHandler([] {}));
    // The foreign exception still gets a box, but with empty text; the handler that succeeds adds
    // none.
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("タイマーを取得できません."), QString()}));
}
