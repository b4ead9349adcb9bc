// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Checks how ParseCommandLine turns an argument list into a TCommandLine: a file name, mode flags,
// and an exit code with its text when the program must answer and stop. Args puts a program path
// in front of each list, as main passes argv. The tests parse such lists in the test process, and
// two of them also start the built program through QProcess to see the same behaviour in a real
// console run. An unset ExitCode means that the window or a console job goes ahead, 0 that help or
// the version was asked for, and 2 that the command line was refused.
QStringList Args(std::initializer_list<const char*> args)
{
    QStringList list{QStringLiteral("/usr/bin/tessaran")};
    // The literals are read as UTF-8, so a Japanese path reaches the parser unchanged in any
    // locale; main decodes the real argv with the local 8-bit encoding instead.
    for (const char* arg : args)
        list << QString::fromUtf8(arg);
    return list;
}

} // namespace

TEST(CommandLineTest, ParsesTheArguments)
{
    struct Case {
        QStringList args;
        std::optional<QString> file;
        // Unset when the program should go on.
        std::optional<int> exitCode;
        QString output; // a piece of standard output
        QString error;  // a piece of standard error
    };
    // ProgramVersion is asked instead of written out, so the rows survive a new version number.
    // The newline at the end makes a suffix after the number fail the match.
    const QString version = QStringLiteral("Tessaran ") + ProgramVersion() + QLatin1Char('\n');
    // After "--" an argument is a file even with a leading dash. An option of Qt takes its value
    // along: "-platform offscreen list.csv" leaves list.csv as the only file, while "-platform"
    // alone lacks its value and gives 2. "-reverse" takes none; if it swallowed "--display", ":3"
    // would be left over as a second file. Help and version win over a file named beside them, and
    // FileName stays unset.
    const Case cases[] = {
        {Args({}), std::nullopt, std::nullopt, "", ""},
        {Args({"list.csv"}), QStringLiteral("list.csv"), std::nullopt, "", ""},
        {Args({"/tmp/抽選/名簿.csv"}), QStringLiteral("/tmp/抽選/名簿.csv"), std::nullopt, "", ""},
        {Args({"--", "-odd.csv"}), QStringLiteral("-odd.csv"), std::nullopt, "", ""},
        // Qt's own options and their values are neither ours nor a file.
        {Args({"-platform", "offscreen", "list.csv"}), QStringLiteral("list.csv"), std::nullopt, "", ""},
        {Args({"list.csv", "-style=fusion", "-reverse", "--display", ":3", "-qwindowgeometry", "640x480"}), QStringLiteral("list.csv"), std::nullopt, "", ""},
        {Args({"--help"}), std::nullopt, 0, "Usage: tessaran [options] [FILE]", ""},
        {Args({"-h", "list.csv"}), std::nullopt, 0, "--version", ""},
        {Args({"--version"}), std::nullopt, 0, version, ""},
        {Args({"-v"}), std::nullopt, 0, version, ""},
        {Args({"--frobnicate"}), std::nullopt, 2, "", "tessaran: オプション frobnicate は使えません\nUsage: tessaran"},
        {Args({"-x", "list.csv"}), std::nullopt, 2, "", "オプション x は使えません"},
        {Args({"a.csv", "b.csv"}), std::nullopt, 2, "", "tessaran: ファイルは一つだけ指定してください\nUsage:"},
        {Args({"-platform"}), std::nullopt, 2, "", "Usage:"},
    };
    for (const Case& c : cases) {
        // All rows share the checks below, so the trace tells which arguments failed.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const TCommandLine result = ParseCommandLine(c.args);
        EXPECT_EQ(result.FileName, c.file);
        EXPECT_EQ(result.ExitCode, c.exitCode);
        EXPECT_TRUE(result.Output.contains(c.output)) << result.Output.toStdString();
        EXPECT_TRUE(result.Error.contains(c.error)) << result.Error.toStdString();
        // An unset optional is not equal to 0, so rows that go on to the window take the else
        // branch with the refused ones: neither may have written to Output.
        if (c.exitCode == 0)
            EXPECT_TRUE(result.Error.isEmpty());
        else
            EXPECT_TRUE(result.Output.isEmpty());
    }
}

// Recording is on unless --no-record turns it off. --resume is a bare flag: the record beside it
// is the ordinary file argument, so it may stand before or after the flag, and without one
// FileName stays unset.
TEST(CommandLineTest, ParsesTheRecordOptions)
{
    struct Case {
        QStringList args;
        std::optional<QString> file;
        bool resume;
        bool record;
        std::optional<int> exitCode;
    };
    // Neither flag accepts a value after an equals sign: "--resume=a.record.csv" gives 2, where
    // "--resume a.record.csv" is accepted.
    const Case cases[] = {
        {Args({}), std::nullopt, false, true, std::nullopt},
        {Args({"--resume"}), std::nullopt, true, true, std::nullopt},
        {Args({"--resume", "/r/a.record.csv"}), QStringLiteral("/r/a.record.csv"), true, true, std::nullopt},
        {Args({"a.record.csv", "--resume"}), QStringLiteral("a.record.csv"), true, true, std::nullopt},
        {Args({"--no-record", "list.csv"}), QStringLiteral("list.csv"), false, false, std::nullopt},
        {Args({"--resume", "--no-record"}), std::nullopt, true, false, std::nullopt},
        {Args({"--resume", "a.record.csv", "b.record.csv"}), std::nullopt, false, true, 2},
        {Args({"--resume=a.record.csv"}), std::nullopt, false, true, 2},
        {Args({"--no-record=yes"}), std::nullopt, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const TCommandLine result = ParseCommandLine(c.args);
        EXPECT_EQ(result.ExitCode, c.exitCode) << result.Error.toStdString();
        // A refused line is judged by its code alone, so the file and flag columns of the three
        // rows with code 2 are not compared.
        if (c.exitCode)
            continue;
        EXPECT_EQ(result.FileName, c.file);
        EXPECT_EQ(result.Resume, c.resume);
        EXPECT_EQ(result.Record, c.record);
    }
}

// --verify takes an optional record as --resume does, and not with it.
TEST(CommandLineTest, ParsesTheVerifyOption)
{
    const TCommandLine newest = ParseCommandLine(Args({"--verify"}));
    // main looks at Verify itself to stay off the window. With an exit code set it would print
    // Output and Error and return, and no record would be checked.
    EXPECT_FALSE(newest.ExitCode);
    EXPECT_TRUE(newest.Verify);
    // Unset is what makes main look for the newest record.
    EXPECT_FALSE(newest.FileName);
    const TCommandLine named = ParseCommandLine(Args({"--verify", "a.record.csv"}));
    EXPECT_TRUE(named.Verify);
    EXPECT_EQ(named.FileName, QStringLiteral("a.record.csv"));
    EXPECT_EQ(ParseCommandLine(Args({"--verify", "--resume"})).ExitCode, 2);
    EXPECT_EQ(ParseCommandLine(Args({"--verify", "a", "b"})).ExitCode, 2);
    EXPECT_TRUE(ParseCommandLine(Args({"--help"})).Output.contains(QStringLiteral("--verify")));
}

TEST(CommandLineTest, ParsesTheSealOption)
{
    const TCommandLine beside = ParseCommandLine(Args({"--seal"}));
    EXPECT_FALSE(beside.ExitCode);
    EXPECT_TRUE(beside.Seal);
    // Left unset, so that main falls back to data.csv in the current folder.
    EXPECT_FALSE(beside.FileName);
    const TCommandLine named = ParseCommandLine(Args({"--seal", "party.csv"}));
    EXPECT_TRUE(named.Seal);
    EXPECT_EQ(named.FileName, QStringLiteral("party.csv"));
    // Sealing excludes the other modes, and the error has to name the option that clashes, not
    // just refuse the line.
    for (const char* other : {"--verify", "--resume"}) {
        const TCommandLine both = ParseCommandLine(Args({"--seal", other}));
        EXPECT_EQ(both.ExitCode, 2) << other;
        EXPECT_TRUE(both.Error.contains(QString::fromLatin1(other))) << both.Error.toStdString();
    }
    EXPECT_TRUE(ParseCommandLine(Args({"--help"})).Output.contains(QStringLiteral("--seal")));
}

// The version comes with the copyright, the licence and the lack of warranty,
// and reaches the terminal intact in the plain C locale too.
TEST(CommandLineTest, VersionCarriesTheLicenceNotice)
{
    // This text, made in the test process, is also the reference for the output of the started
    // program at the end.
    const QString notice = ParseCommandLine(Args({"--version"})).Output;
    const QStringList lines = notice.split(QLatin1Char('\n'));
    // The closing newline makes split return an empty last piece, so four pieces mean at least
    // three full lines.
    ASSERT_GE(lines.size(), 4) << notice.toStdString();
    EXPECT_EQ(lines.constFirst(), QStringLiteral("Tessaran ") + ProgramVersion());
    for (const char* part : {"Copyright (C) 2026 Tessaran developers", "GPLv3+", "<https://gnu.org/licenses/gpl.html>", "保証は一切ありません"})
        EXPECT_TRUE(notice.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(notice.endsWith(QLatin1Char('\n')));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables. The notice contains Japanese, so narrowing the
    // output to ASCII would lose characters and fail the comparison below, which decodes it as
    // UTF-8.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TESSARAN_BINARY), {QStringLiteral("--version")});
    // A program that hangs stops the test here, before an incomplete output is compared.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), notice);
}

TEST(CommandLineTest, HelpListsOnlyOurOptions)
{
    const QString help = ParseCommandLine(Args({"--help"})).Output;
    EXPECT_TRUE(help.contains(QStringLiteral("-h, --help")));
    EXPECT_TRUE(help.contains(QStringLiteral("-v, --version")));
    EXPECT_TRUE(help.contains(QStringLiteral("--resume")));
    EXPECT_TRUE(help.contains(QStringLiteral("--no-record")));
    EXPECT_FALSE(help.contains(QStringLiteral("platform")));
    // Qt's command line parser writes this in its usage line when no application object exists,
    // which is the state main first parses in.
    EXPECT_FALSE(help.contains(QStringLiteral("<executable_name>")));
}

// The real program, with no display at all: answering must not need one.
TEST(CommandLineTest, ProgramAnswersWithoutAWindow)
{
    struct Case {
        // Without the program path that Args adds: QProcess passes the binary as the first
        // argument itself.
        QStringList args;
        int exitCode;
        bool output;
        bool error;
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, true, false},
        {{QStringLiteral("-v")}, 0, true, false},
        {{QStringLiteral("--frobnicate")}, 2, false, true},
        {{QStringLiteral("a.csv"), QStringLiteral("b.csv")}, 2, false, true},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // If this stayed at "offscreen", as the Qt test main sets it, a window application could start
    // without a display and the test would pass for the wrong reason.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TESSARAN_BINARY), c.args);
        ASSERT_TRUE(process.waitForFinished(20000));
        // After a crash the exit code means nothing, so the way the program ended is checked as
        // well.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        // Only whether each stream was used is compared here; ParsesTheArguments covers the
        // wording.
        EXPECT_EQ(!out.isEmpty(), c.output) << out.constData();
        EXPECT_EQ(!err.isEmpty(), c.error) << err.constData();
    }
}
