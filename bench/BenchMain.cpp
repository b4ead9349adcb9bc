// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Benchmarks for the parts of a draw the audience can feel: loading a big data
// file, one draw, clearing and fading on a 4K stage, revealing a pathological
// field, and the time until the window first shows something.

#include "BenchData.h"
#include "platform/ErrorHandler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

namespace {

// The offscreen platform warns on every window shown; nothing else is hidden.
QtMessageHandler g_previousHandler = nullptr;

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(FilterMessages);
    // The window starts with the program's own settings (the sound off), not
    // the user's; the folder is made on first use and left empty.
    qputenv("XDG_CONFIG_HOME", QByteArray(TESSARAN_BENCH_FOLDER "/bench-config"));
    QApplication app(argc, argv);
    platform::SetErrorReporter([](const QString& text, const QString&) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::RemoveFiles();
    return 0;
}
