// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"
#include "KeyRepeat.h"
#include "MainForm.h"

#include "draw/Verify.h"
#include "platform/CodePage.h"
#include "platform/ErrorHandler.h"
#include "record/RecordFolder.h"
#include "record/RecordSources.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

namespace {

// --verify: a check anyone can run on a console, so no display and no
// application object; the decoding the window used for the record is QtCore's.
int VerifyRecord(const std::optional<QString>& fileName)
{
    const std::string path =
        fileName ? QFile::encodeName(*fileName).toStdString() : record::NewestRecord(record::RecordsFolder());
    if (path.empty()) {
        std::fprintf(stderr, "%s\n", record::NoRecordMessage().c_str());
        return 1;
    }
    const draw::TVerdict verdict = draw::VerifyRecordFile(path, platform::DecodeToUtf8);
    std::fprintf(verdict.Follows ? stdout : stderr, "%s\n", verdict.Message.c_str());
    return verdict.Follows ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Parsed before the application object, which needs a display: --help
    // and a mistyped option must answer on a console without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.ExitCode) {
        std::fputs(commandLine.Output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.Error.toLocal8Bit().constData(), stderr);
        return *commandLine.ExitCode;
    }
    if (commandLine.Verify)
        return VerifyRecord(commandLine.FileName);

    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(ProgramVersion());
    WatchKeyRepeats();
    // What escapes start-up or the event loop is reported as any handler's
    // error would be, std::bad_alloc included.
    platform::RunHandler([&] {
        TFormOptions options;
        options.Record.Enabled = commandLine.Record;
        // With --resume the file named is the record, not a data file.
        if (commandLine.Resume)
            options.ResumeRecord = commandLine.FileName ? QFile::encodeName(*commandLine.FileName).toStdString() : std::string();
        else
            options.StartFile = commandLine.FileName;
        TForm1 form(std::move(options));
        form.show();
        app.exec();
    });
    return 0;
}
