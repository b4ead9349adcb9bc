// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"
#include "KeyRepeat.h"
#include "MainForm.h"

#include "platform/ErrorHandler.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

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

    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(ProgramVersion());
    WatchKeyRepeats();
    // What escapes start-up or the event loop is reported as any handler's
    // error would be, std::bad_alloc included.
    platform::RunHandler([&] {
        TForm1 form;
        form.Session().Record().Enabled = commandLine.Record;
        // With --resume the file named is the record, not a data file.
        if (commandLine.Resume)
            form.ResumeAtShow = commandLine.FileName ? QFile::encodeName(*commandLine.FileName).toStdString() : std::string();
        else if (commandLine.FileName)
            form.SetStartFile(*commandLine.FileName);
        form.show();
        app.exec();
    });
    return 0;
}
