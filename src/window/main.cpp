// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"
#include "KeyRepeat.h"
#include "MainForm.h"

#include "draw/Seal.h"
#include "draw/Verify.h"
#include "platform/CodePage.h"
#include "platform/ErrorHandler.h"
#include "platform/Language.h"
#include "platform/QrCode.h"
#include "platform/StartUp.h"
#include "record/RecordFolder.h"
#include "record/RecordSources.h"
#include "sound/SoundEffects.h"

#include <QApplication>
#include <QFile>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

void PrintLine(std::FILE* stream, const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
}

// --verify: a check anyone can run on a console, so no display; the decoding
// the window used for the record is QtCore's.
int VerifyRecord(const std::optional<QString>& fileName)
{
    const std::string path =
        fileName ? QFile::encodeName(*fileName).toStdString() : record::NewestRecord(record::RecordsFolder());
    if (path.empty()) {
        PrintLine(stderr, platform::Words(record::NoRecordMessage()));
        return 1;
    }
    const draw::TVerdict verdict = draw::VerifyRecordFile(path, platform::DecodeToUtf8);
    if (verdict.Sealed)
        PrintLine(stdout, platform::Words(*verdict.Sealed));
    std::fflush(stdout);
    PrintLine(verdict.Follows ? stdout : stderr, platform::Words(verdict.Message));
    return verdict.Follows ? 0 : 1;
}

// --seal: made before the party, on any machine, so no display. The
// picture goes beside the data file, for the invitation or a notice board.
int SealFile(const std::optional<QString>& fileName)
{
    const std::string dataFile = fileName ? QFile::encodeName(*fileName).toStdString() : std::string("data.csv");
    draw::TSealNote note;
    try {
        note = draw::TSealStore().Seal(dataFile, std::time(nullptr));
    } catch (const pool::TError& error) {
        PrintLine(stderr, platform::Words(error.Message()));
        return 1;
    }
    const std::string picture = dataFile + ".seal.png";
    // Eight pixels a module: sharp when printed, and a phone reads it off a screen.
    const QImage code = platform::QrCode(note.Seal);
    QImageWriter writer(QFile::decodeName(QByteArray::fromStdString(picture)), "png");
    if (!writer.write(code.scaled(code.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation))) {
        PrintLine(stderr, platform::Words({pool::TMessageKind::SealCannotBeWritten, {picture, writer.errorString().toStdString()}}));
        return 1;
    }
    PrintLine(stdout, platform::Words({pool::TMessageKind::SealMade, {note.Seal, draw::ShortSeal(note.Seal), picture}}));
    return 0;
}

// The record's one warning of a load, in a single write so that it reaches
// standard error whole.
void WarnOfRecord(const pool::TMessage& message)
{
    const QByteArray line = (platform::Words(message) + QLatin1Char('\n')).toLocal8Bit();
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
}

} // namespace

int main(int argc, char* argv[])
{
    // Parsed before the application object, which needs a display: --help
    // and a mistyped option must answer on a console without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.ExitCode || commandLine.Verify || commandLine.Seal) {
        // Translations need an application object, and a console one needs
        // no display; the answer is worked out again in the language chosen.
        QCoreApplication app(argc, argv);
        platform::SpeakLanguage(platform::DesktopLanguage());
        commandLine = ParseCommandLine(arguments);
        if (!commandLine.ExitCode)
            return commandLine.Seal ? SealFile(commandLine.FileName) : VerifyRecord(commandLine.FileName);
        std::fputs(commandLine.Output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.Error.toLocal8Bit().constData(), stderr);
        return *commandLine.ExitCode;
    }

    const std::unique_ptr<QApplication> app = platform::StartApplication(argc, argv);
    QCoreApplication::setApplicationVersion(ProgramVersion());
    platform::SpeakLanguage(platform::DesktopLanguage());
    WatchKeyRepeats();
    // What escapes start-up or the event loop is reported as any handler's
    // error would be, std::bad_alloc included.
    platform::RunHandler([&] {
        TFormOptions options;
        options.Record.Enabled = commandLine.Record;
        options.Record.Warn = WarnOfRecord;
        // With --resume the file named is the record, not a data file.
        if (commandLine.Resume)
            options.ResumeRecord = commandLine.FileName ? QFile::encodeName(*commandLine.FileName).toStdString() : std::string();
        else
            options.StartFile = commandLine.FileName;
        TForm1 form(std::move(options));
        form.show();
        app->exec();
    });
    if (sound::TSoundEffects::Stuck()) {
        // Everything of the draw is on disk by now; only the sound libraries'
        // cleanup is left, and it would wait for a server that does not answer.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
