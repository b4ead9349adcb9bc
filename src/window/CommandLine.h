// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for. When ExitCode is set the program prints
// Output and Error and ends at once, without a window.
struct TCommandLine {
    std::optional<QString> FileName; // data file to load at start instead of "data.csv"
    bool Resume = false;             // --resume: FileName, if given, is the record to take up again
    bool Verify = false;             // --verify: FileName, if given, is the record to check
    bool Seal = false;               // --seal: FileName, if given, is the data file to seal
    bool Record = true;              // false with --no-record
    QString Output;   // for standard output
    QString Error;    // for standard error
    std::optional<int> ExitCode;
};

// The version from the build, e.g. "1.0".
QString ProgramVersion();

// Parses the arguments as given to main, the program's own name first.
// Qt's own options (-platform, -style...) are accepted and left to Qt, so
// this can run before the application object exists: --help must work
// without a display.
TCommandLine ParseCommandLine(const QStringList& arguments);
