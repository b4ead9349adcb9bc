// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"

#include "platform/Language.h"

#include <QCoreApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Options that QApplication takes out of the arguments itself. Ours has to
// know them, or "-platform offscreen" would count as an unknown option and a
// data file.
const char* const QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "display", "name", "style",
    "stylesheet", "qmljsdebugger", "dialogs", "fontengine",
};
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

// Words of the parser's own, as Qt's translations give them; ours need not
// carry them.
QString ParserWords(const char* text)
{
    return QCoreApplication::translate("QCommandLineParser", text);
}

// The parser names the program after the application object, which may not
// exist yet; the first line is ours.
QString Usage(const QCommandLineParser& parser, const QString& name)
{
    const QString text = parser.helpText();
    const QString usage = ParserWords("Usage: %1").arg(name) + QLatin1Char(' ') + ParserWords("[options]") + QStringLiteral(" [FILE]");
    return usage + text.mid(text.indexOf(QLatin1Char('\n')));
}

} // namespace

QString ProgramVersion()
{
    return QStringLiteral(TESSARAN_VERSION);
}

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words; "-platform" is not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate("TCommandLine", "抽選会のための抽選プログラム"));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("TCommandLine", "起動時に読み込むデータ ファイル (省略時は data.csv)。--resume では再開する記録、--verify では確かめる記録 (省略時は最新の記録)、--seal では封印するデータ ファイル"),
                                 QStringLiteral("[FILE]"));

    // The program's own options; a new one goes here and is handled below.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QCoreApplication::translate("TCommandLine", "使い方を表示して終了します"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QCoreApplication::translate("TCommandLine", "バージョンを表示して終了します"));
    const QCommandLineOption resume(QStringLiteral("resume"), QCoreApplication::translate("TCommandLine", "途中で終わった抽選を記録から再開します"));
    const QCommandLineOption verify(QStringLiteral("verify"),
        QCoreApplication::translate("TCommandLine", "記録の当選がすべて抽選どおりかを確かめて終了します (画面は使いません)"));
    const QCommandLineOption seal(QStringLiteral("seal"),
        QCoreApplication::translate("TCommandLine", "データ ファイルと賞品リストを封印し、封印と QR コードの画像を作って終了します (画面は使いません)"));
    const QCommandLineOption noRecord(QStringLiteral("no-record"), QCoreApplication::translate("TCommandLine", "抽選の記録を残しません"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(resume);
    parser.addOption(verify);
    parser.addOption(seal);
    parser.addOption(noRecord);

    for (const char* name : QtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    TCommandLine result;
    const QString name = arguments.isEmpty() ? QStringLiteral("tessaran") : QFileInfo(arguments.constFirst()).fileName();
    auto fail = [&](const pool::TMessage& message) {
        result.Error = name + QStringLiteral(": ") + platform::Words(message) + QLatin1Char('\n') + Usage(parser, name);
        result.ExitCode = 2;
        return result;
    };

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return fail({pool::TMessageKind::UnknownOption, {unknown.constFirst().toStdString()}});
        // Qt's own words, as its translations give them.
        return fail({pool::TMessageKind::SystemReason, {parser.errorText().toStdString()}});
    }
    if (parser.isSet(help)) {
        result.Output = Usage(parser, name);
        result.ExitCode = 0;
        return result;
    }
    if (parser.isSet(version)) {
        // The short notice free programs print: who holds the copyright, the
        // licence, and that there is no warranty.
        result.Output = QStringLiteral("Tessaran %1\nCopyright (C) 2026 Tessaran developers\n").arg(ProgramVersion())
            + QCoreApplication::translate("TCommandLine",
                "ライセンス GPLv3+: GNU GPL バージョン 3 またはそれ以降 <https://gnu.org/licenses/gpl.html>\n"
                "これはフリーソフトウェアです。自由に変更して再配布できます。\n"
                "法律で認められる範囲で、保証は一切ありません。\n");
        result.ExitCode = 0;
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail({pool::TMessageKind::OneFileOnly, {}});
    if (!files.isEmpty())
        result.FileName = files.constFirst();
    result.Resume = parser.isSet(resume);
    result.Verify = parser.isSet(verify);
    result.Seal = parser.isSet(seal);
    if (result.Resume && result.Verify)
        return fail({pool::TMessageKind::ResumeWithVerify, {}});
    if (result.Seal && (result.Resume || result.Verify))
        return fail({pool::TMessageKind::OptionsTogether, {"--seal", result.Resume ? "--resume" : "--verify"}});
    result.Record = !parser.isSet(noRecord);
    return result;
}
