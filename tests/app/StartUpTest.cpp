// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/StartUp.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

TEST(StartUp, NoDisplayNamesTheDisplaysQtTried)
{
    // The two templates differ in what they tell the message builder: "found" is a plugin that is
    // installed but could not start, "missing" is one that is not there. Each case fills %1 with a
    // platform name, so found.arg("xcb") reads as Qt's complaint about xcb.
    const QString found = QStringLiteral("qt.qpa.plugin: Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.");
    const QString missing = QStringLiteral("qt.qpa.plugin: Could not find the Qt platform plugin \"%1\" in \"\"");
    struct Case {
        const char* name;
        QStringList messages;
        // The display names handed to NoDisplayMessage as its second and third arguments; the test
        // reads no environment variable, so {} stands for one that is empty.
        QString wayland;
        QString x;
        // Fragments the line must contain, and below them fragments it must not; an empty list
        // checks nothing.
        QStringList said;
        QStringList unsaid;
    };
    // The messages decide which displays are named, and the two names fill in the details. With
    // "wayland-egl" and no Wayland name the line must still say "wayland-0"; with "nosuch" the X
    // name ":0" is given but must go unmentioned. Where no message is recognised, both given names
    // must appear.
    const Case cases[] = {
        {"no display at all", {found.arg(QStringLiteral("xcb"))}, {}, {}, {"DISPLAY が空です"}, {"Wayland"}},
        {"an X display that does not answer", {found.arg(QStringLiteral("xcb"))}, {}, QStringLiteral(":7"),
            {"X ディスプレイ \":7\" に接続できません"}, {"Wayland"}},
        {"Wayland tried, then X", {found.arg(QStringLiteral("wayland")), found.arg(QStringLiteral("xcb"))},
            QStringLiteral("wayland-3"), {}, {"Wayland ディスプレイ \"wayland-3\" に接続できません", "DISPLAY が空です"}, {"qt6-wayland"}},
        {"Qt's Wayland plugin missing", {missing.arg(QStringLiteral("wayland")), found.arg(QStringLiteral("xcb"))},
            QStringLiteral("wayland-1"), {}, {"\"wayland-1\"", "qt6-wayland"}, {"接続できません\u3002X"}},
        {"the Wayland plugin under another name", {found.arg(QStringLiteral("wayland-egl"))}, {}, {},
            {"Wayland ディスプレイ \"wayland-0\""}, {"X ディスプレイ"}},
        {"a platform of another kind", {missing.arg(QStringLiteral("nosuch"))}, {}, QStringLiteral(":0"),
            {"\"nosuch\" がありません"}, {"Wayland", "X ディスプレイ"}},
        {"Qt said nothing we know", {QStringLiteral("something else")}, QStringLiteral("wayland-2"), QStringLiteral(":1"),
            {"\"wayland-2\"", "\":1\""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString line = platform::NoDisplayMessage(c.messages, c.wayland, c.x);
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
        EXPECT_TRUE(line.startsWith(QStringLiteral("画面を開けません: "))) << line.toStdString();
        for (const QString& part : c.said)
            EXPECT_TRUE(line.contains(part)) << line.toStdString() << " lacks " << part.toStdString();
        for (const QString& part : c.unsaid)
            EXPECT_FALSE(line.contains(part)) << line.toStdString() << " has " << part.toStdString();
    }
}

namespace {

// The real program where no platform can start: one line on standard error
// naming the display, code 1, and no crash.
struct Unreachable {
    const char* name;
    QStringList set;   // NAME=value
    QStringList unset;
    QString said;      // in the line
};

} // namespace

TEST(StartUp, ProgramSaysWhichDisplayItCouldNotReach)
{
    support::TempDir dir;
    // Qt's Wayland support missing, as without qt6-wayland: a program beside
    // a qt.conf whose plugin folder has only the X platform.
    namespace fs = std::filesystem;
    // The folder must be called "platforms": Qt looks for platform plugins in that subfolder of
    // its plugin path.
    const fs::path platforms = fs::path(dir.Path("plugins")) / "platforms";
    fs::create_directories(platforms);
    // Taken from the plugin folder of the Qt this test runs on.
    const fs::path xcb = fs::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms" / "libqxcb.so";
    fs::create_symlink(xcb, platforms / "libqxcb.so");
    const fs::path lonely = dir.Path("tessaran");
    std::error_code linked;
    // Qt looks for qt.conf in the folder of the running executable. A symbolic link would resolve
    // to the real binary's folder and miss the one written here; a hard link has a path of its
    // own. Linking fails across file systems, hence the error code instead of an exception, and
    // the copy.
    fs::create_hard_link(TESSARAN_BINARY, lonely, linked);
    if (linked)
        fs::copy_file(TESSARAN_BINARY, lonely);
    dir.Write("qt.conf", "[Paths]\nPlugins = " + dir.Path("plugins") + "\n");

    // The process id keeps the name from matching a display that is really running.
    const QString none = QStringLiteral("tessaran-none-%1").arg(QCoreApplication::applicationPid());
    const Unreachable cases[] = {
        {"no display at all", {}, {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")}, QStringLiteral("DISPLAY")},
        {"a Wayland display that is not there", {QStringLiteral("WAYLAND_DISPLAY=") + none}, {QStringLiteral("DISPLAY")},
            QLatin1Char('"') + none + QLatin1Char('"')},
        {"an X display that is not there", {QStringLiteral("DISPLAY=:97"), QStringLiteral("QT_QPA_PLATFORM=xcb")},
            {QStringLiteral("WAYLAND_DISPLAY")}, QStringLiteral("\":97\"")},
        {"no runtime folder for Wayland", {QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("QT_QPA_PLATFORM=wayland")},
            {QStringLiteral("DISPLAY"), QStringLiteral("XDG_RUNTIME_DIR")}, QStringLiteral("\"wayland-0\"")},
    };
    // Removals come before insertions, so a case can set QT_QPA_PLATFORM again after the inherited
    // value is dropped.
    const auto run = [](const QString& program, const QStringList& set, const QStringList& unset) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const QString& name : unset)
            env.remove(name);
        // Splits at the first "=" only: "DISPLAY=:97" gives "DISPLAY" and ":97", and a value may
        // itself hold "=".
        for (const QString& pair : set)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        // QProcess can be neither copied nor moved, so it is handed out by pointer; the caller
        // must keep it until the program ends, since its destructor kills a running one.
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(program, {});
        return process;
    };
    // A timeout leaves only this lambda, so the remaining cases still run.
    const auto expectOneLine = [](QProcess& process, const QString& said) {
        ASSERT_TRUE(process.waitForFinished(20000));
        // The exit code means something only after a normal exit, so a crash is told apart first.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        // Counting newlines over the whole of standard error also catches extra output from Qt
        // itself.
        EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("tessaran: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(said)) << error.toStdString();
    };
    for (const Unreachable& c : cases) {
        SCOPED_TRACE(c.name);
        const auto process = run(QStringLiteral(TESSARAN_BINARY), c.set, c.unset);
        expectOneLine(*process, c.said);
    }
    SCOPED_TRACE("Qt's Wayland plugin missing");
    const auto process = run(QString::fromStdString(lonely.string()), {QStringLiteral("WAYLAND_DISPLAY=wayland-1")},
        {QStringLiteral("DISPLAY")});
    expectOneLine(*process, QStringLiteral("qt6-wayland"));
}
