// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A press with the presenter's console open: on an entry of a hundred
// thousand fields against one of ten, after ten thousand winners against
// none. The console's cost must not grow with either.

#include "BenchData.h"
#include "PoolHook.h"
#include "SessionHook.h"
#include "ConsoleRig.h"
#include "console/ConsoleWindow.h"
#include "platform/Bitmap.h"
#include "pool/EntryList.h"
#include "presentation/AudienceView.h"
#include "presentation/StagedDraw.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <string>

namespace {

using bench::Files;

constexpr int Winners = 10'000;

// Every press the window would make, settled: the console's layout and
// paint, and the stage view's copy of the step, all run before it returns.
void Press(presentation::TRevealSequence& sequence)
{
    sequence.ShowNextField();
    QCoreApplication::processEvents();
}

// Puts the one-line file back into the pool, so that the next draw takes it.
void Refill(draw::TDrawSession& session, const std::string& file)
{
    pool::TEntryList entries;
    entries.Load(file);
    pool::TEntryPoolTestHook::SetEntries(draw::TDrawSessionTestHook::Pool(session), std::move(entries));
}

// range(0): fields in the entry drawn (10 or 100,000); range(1): winners
// before it (0 or 10,000); range(2): 0 times the press that draws the entry
// and shows its first field, 1 the press after, which shows its second.
void BM_ConsolePress(benchmark::State& state)
{
    const std::string& file = state.range(0) == 10 ? Files().TenNames : Files().Names;
    const bool drawPress = state.range(2) == 0;
    bench::TConsoleRig rig;
    draw::TDrawSession& session = rig.Session;
    presentation::TRevealSequence& sequence = rig.Sequence;

    session.Load(state.range(1) > 0 ? QFile::encodeName(Files().StartUpFolder + QStringLiteral("/data.csv")).toStdString() : file);
    for (long long i = 0; i < state.range(1); ++i) {
        if (!session.Draw()) {
            state.SkipWithError("too few entries for the winners");
            return;
        }
    }
    Press(sequence); // the console catches up with the draws
    while (session.NextPress().Kind == draw::TPressKind::ShowField)
        Press(sequence);

    for (auto _ : state) {
        state.PauseTiming();
        Refill(session, file);
        if (!drawPress)
            Press(sequence);
        state.ResumeTiming();

        Press(sequence);

        state.PauseTiming();
        while (session.NextPress().Kind == draw::TPressKind::ShowField)
            Press(sequence);
        state.ResumeTiming();
    }
    state.counters["fields"] = static_cast<double>(session.LastEntry().Fields.Count());
    state.counters["winners"] = static_cast<double>(session.Winners().size());
}
BENCHMARK(BM_ConsolePress)
    ->ArgNames({"fields", "winners", "press"})
    ->ArgsProduct({{10, bench::NamesInOneLine}, {0, Winners}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
