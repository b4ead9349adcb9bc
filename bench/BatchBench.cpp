// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A tier drawn fifty at a press on a 4K stage: the press with its record
// until the first frame, a fade step of the grid of cards, and the console's
// press with a batch against its press with one entry.

#include "ConsoleRig.h"
#include "console/ConsoleWindow.h"
#include "platform/Bitmap.h"
#include "presentation/AudienceView.h"
#include "presentation/StagedDraw.h"
#include "SequenceHook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int Cards = 50;

// A party of 300 with a tier of fifty drawn at one press, then a tier of
// fifty drawn one at a time, in a folder of the build's disk.
class Party {
public:
    Party()
    {
        std::string pattern = std::string(TESSARAN_BENCH_FOLDER) + "/batch-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        const char* const departments[] = {"営業部", "総務部", "開発本部", "品質保証部", "経理部"};
        const char* const names[] = {"佐藤　健一", "鈴木　美咲", "高橋　大輔", "中村　真由美", "渡辺　翔太"};
        std::ofstream data(path_ + "/data.csv");
        for (int i = 1; i <= 300; ++i)
            data << "No." << i << "," << departments[i % 5] << "," << names[i * 7 % 5] << "\n";
        std::ofstream prizes(path_ + "/prizes.csv");
        prizes << "200/" << Cards << ",７等　コーヒーメーカー\n50,６等　図書カード三千円分\n";
    }
    ~Party()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    Party(const Party&) = delete;
    Party& operator=(const Party&) = delete;
    std::string Data() const { return path_ + "/data.csv"; }
    std::string Records() const { return path_ + "/records"; }
    bool Made() const { return !path_.empty(); }

private:
    std::string path_;
};

struct Rig {
    explicit Rig(const Party& party, bool record)
        : Draw(platform::StageDpi, {.Enabled = record, .Folder = party.Records()})
    {
        view.resize(Size);
        view.show();
        QCoreApplication::processEvents();
        QObject::connect(&Draw.Sequence(), &presentation::TRevealSequence::Presented, &view,
            &presentation::TAudienceView::Present);
        Draw.Sequence().Resize(Size);
    }

    const QSize Size{3840, 2160};
    presentation::TAudienceView view;
    presentation::TStagedDraw Draw;
};

// From the key to the first frame of the cards: fifty drawn, fifty rows
// flushed to the disk, the stage cleared, the grid laid out and its first
// step drawn and copied to the window.
void BM_BatchPressGrid50(benchmark::State& state)
{
    const Party party;
    if (!party.Made()) {
        state.SkipWithError("cannot make a folder in the build folder");
        return;
    }
    Rig rig(party, true);
    presentation::TRevealSequence& sequence = rig.Draw.Sequence();
    draw::TDrawSession& session = rig.Draw.Session();
    session.Load(party.Data());
    for (auto _ : state) {
        if (session.NextPress().Cards == 0) {
            state.PauseTiming();
            session.Load(party.Data());
            state.ResumeTiming();
        }
        sequence.ShowNextField();
        sequence.TimerTimer();
    }
    state.counters["cards"] = session.Batch() != nullptr ? static_cast<double>(session.Batch()->Cards.size()) : 0;
}
BENCHMARK(BM_BatchPressGrid50)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of the fifty cards' fade at 4K, with cards in flight as in the
// middle of the grid's fade, copied to the window: against BM_FadeStep.
void BM_GridFadeStep50(benchmark::State& state)
{
    const Party party;
    Rig rig(party, false);
    presentation::TRevealSequence& sequence = rig.Draw.Sequence();
    rig.Draw.Session().Load(party.Data());
    sequence.ShowNextField();
    int& step = presentation::TRevealSequenceTestHook::CardStep(sequence);
    for (auto _ : state) {
        if (step >= Cards - 1) {
            state.PauseTiming();
            step = 0;
            state.ResumeTiming();
        }
        sequence.TimerTimer();
    }
}
BENCHMARK(BM_GridFadeStep50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The console's part of a press, settled (its reading of the session, its
// layout and paint): the press itself is made with the console not told,
// then the console hears of it. range(0) 50 for a press of the batch tier,
// 1 for a press that draws one entry of the next tier.
void BM_ConsolePressBatch(benchmark::State& state)
{
    const Party party;
    bench::TConsoleRig rig;
    draw::TDrawSession& session = rig.Session;
    presentation::TRevealSequence& sequence = rig.Sequence;
    const bool batch = state.range(0) > 1;
    const auto press = [&] {
        sequence.ShowNextField();
        QCoreApplication::processEvents();
    };
    const auto toTier = [&] {
        session.Load(party.Data());
        press();
        if (!batch) {
            while (session.NextPress().Cards > 0)
                press();
            press();
        }
    };
    toTier();
    for (auto _ : state) {
        state.PauseTiming();
        if (!session.CanDraw() || (session.NextPress().Cards > 0) != batch)
            toTier();
        while (session.NextPress().Kind == draw::TPressKind::ShowField || session.NextPress().Kind == draw::TPressKind::ShowPrize)
            press();
        // The draw, unheard by the console, its fade run to the end: the
        // stage's timer firing while the console is timed is not the
        // console's work.
        sequence.blockSignals(true);
        sequence.ShowNextField();
        while (rig.Staged.Timer().Enabled())
            sequence.TimerTimer();
        sequence.blockSignals(false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        emit sequence.Stepped();
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = session.Batch() != nullptr ? static_cast<double>(session.Batch()->Cards.size()) : 1;
}
BENCHMARK(BM_ConsolePressBatch)->ArgName("cards")->Arg(1)->Arg(Cards)->Unit(benchmark::kMillisecond);

} // namespace
