// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Clearing and fading on a 4K stage, and revealing a pathological field.

#include "BenchData.h"
#include "console/ConsoleWindow.h"
#include "platform/Bitmap.h"
#include "platform/Timer.h"
#include "pool/EntryPool.h"
#include "presentation/StagedDraw.h"
#include "presentation/AudienceView.h"
#include "presentation/Backdrop.h"
#include "sound/SoundPlayer.h"
#include "SequenceHook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <memory>
#include <string>

namespace {

using bench::Files;

// A reveal sequence wired like the window's, presenting to a view of the
// stage's size. Nothing is recorded: the record has benchmarks of its own.
struct Rig {
    explicit Rig(QSize size, presentation::TAudienceView* view = nullptr)
    {
        Sequence.Resize(size);
        if (view != nullptr)
            QObject::connect(&Sequence, &presentation::TRevealSequence::Presented, view, &presentation::TAudienceView::Present);
    }

    presentation::TStagedDraw Draw{platform::StageDpi, {.Enabled = false}};
    draw::TDrawSession& Session = Draw.Session();
    platform::TBitmap& Stage = Draw.Stage();
    presentation::TRevealSequence& Sequence = Draw.Sequence();
};

// A view shown off screen at the stage's size, painted once so later copies
// to it are the steady-state ones.
std::unique_ptr<presentation::TAudienceView> ShownView(QSize size)
{
    auto view = std::make_unique<presentation::TAudienceView>();
    view->resize(size);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// Clearing a 4K stage: white fill and the line fan.
void BM_ClearStage(benchmark::State& state)
{
    Rig rig(QSize(3840, 2160));
    rig.Sequence.ClearStage(); // the stage is sized once, as in the window
    for (auto _ : state) {
        // A field on the stage first, so there is a picture to wipe.
        state.PauseTiming();
        rig.Session.Load(Files().Tiny);
        rig.Sequence.ShowNextField();
        rig.Sequence.TimerTimer();
        state.ResumeTiming();
        rig.Sequence.ClearStage();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearStage)->Unit(benchmark::kMillisecond);

// A photograph's worth of detail at 4000 × 3000, so no run of pixels repeats.
QImage Photograph()
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = qRgb((x / 16 + (seed >> 28)) & 0xFF, (y / 12 + (seed >> 24)) & 0xFF, (seed >> 16) & 0xFF);
        }
    }
    return picture;
}

enum class TWith { Nothing, Console, Picture, Roll };

// One fade step of the largest field on a 4K stage, copied to the window;
// with a console, a presenter's console follows the stage and paints its
// copy of each step, as it would in the window's next paint; with a picture,
// the stage has a backdrop picture and the field its outline; with the
// roll, the sound player plays the drum roll throughout on its own thread.
void FadeStep(benchmark::State& state, TWith with)
{
    const bool console = with == TWith::Console;
    const QSize size(3840, 2160);
    std::unique_ptr<sound::TSoundPlayer> player;
    if (with == TWith::Roll) {
        player = std::make_unique<sound::TSoundPlayer>();
        player->SetEnabled(true);
        QElapsedTimer waited;
        waited.start();
        while (!player->Ready() && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!player->Ready()) {
            state.SkipWithError("no sound server to play on (PULSE_SERVER)");
            return;
        }
        player->StartRoll();
    }
    auto view = ShownView(size);
    Rig rig(size, view.get());
    if (with == TWith::Picture)
        rig.Sequence.SetBackdrop(Photograph());
    console::TLoadClock clock(rig.Session);
    const TCommandDispatch dispatch; // the buttons run nothing here
    std::unique_ptr<console::TConsoleWindow> panel;
    if (console) {
        panel = std::make_unique<console::TConsoleWindow>(
            rig.Session, rig.Sequence, *view, clock, dispatch);
        panel->resize(1920, 1080);
        panel->show();
        QCoreApplication::processEvents();
    }
    rig.Sequence.ClearStage();
    rig.Sequence.PresentStage();
    rig.Session.Load(Files().Tiny);
    for (int field = 0; field < 4; ++field) {
        if (!rig.Sequence.ShowNextField()) {
            state.SkipWithError("nothing to reveal");
            return;
        }
        if (field < 3) {
            for (int i = 0; i <= presentation::FadeSteps; ++i)
                rig.Sequence.TimerTimer();
        }
    }
    if (console)
        QCoreApplication::processEvents();
    presentation::TWordAction& word = presentation::TRevealSequenceTestHook::CurrentWord(rig.Sequence);
    for (auto _ : state) {
        if (word.Fade >= presentation::FadeSteps) {
            state.PauseTiming();
            word.Fade = 0;
            word.Active = true;
            state.ResumeTiming();
        }
        rig.Sequence.TimerTimer();
        // Only the console's own repaint: the stage window's is left out in both.
        if (console)
            QCoreApplication::sendPostedEvents(panel.get(), QEvent::UpdateRequest);
    }
    const QRect cell = rig.Stage.TextOut(word.X, word.Y, word.Shown);
    state.counters["cell_px"] = static_cast<double>(cell.width()) * cell.height();
    state.counters["font_px"] = rig.Stage.Font().pixelSize();
}

void BM_FadeStep(benchmark::State& state)
{
    FadeStep(state, TWith::Nothing);
}
BENCHMARK(BM_FadeStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FadeStepWithConsole(benchmark::State& state)
{
    FadeStep(state, TWith::Console);
}
BENCHMARK(BM_FadeStepWithConsole)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FadeStepOverPicture(benchmark::State& state)
{
    FadeStep(state, TWith::Picture);
}
BENCHMARK(BM_FadeStepOverPicture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Needs a sound server: the desktop's, or one named by PULSE_SERVER.
void BM_FadeStepWithRoll(benchmark::State& state)
{
    FadeStep(state, TWith::Roll);
}
BENCHMARK(BM_FadeStepWithRoll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a load with a backdrop picture adds: reading a 4000 × 3000 photograph
// (JPEG, as cameras write them) and scaling it to cover a 4K stage.
void BM_BackdropPicture(benchmark::State& state)
{
    const QString path = QStringLiteral(TESSARAN_BENCH_FOLDER "/bench-backdrop.jpg");
    if (!Photograph().save(path, "JPEG", 90)) {
        state.SkipWithError("could not write the photograph");
        return;
    }
    for (auto _ : state) {
        presentation::TBackdrop backdrop;
        backdrop.SetPicture(presentation::ReadBackdropPicture(path));
        benchmark::DoNotOptimize(backdrop.Covering(QSize(3840, 2160)).constBits());
    }
    QFile::remove(path);
}
BENCHMARK(BM_BackdropPicture)->Unit(benchmark::kMillisecond);

// The press that reveals a 10 MB line, and its first fade step: the line in
// each of the shapes that make it heavy. A presenter would see these as the
// window's pause on that press.
void BM_RevealLongLine(benchmark::State& state)
{
    const std::string* const lines[] = {&Files().LongField, &Files().LongKanji, &Files().LongQuoted, &Files().ManyFields};
    const char* const labels[] = {"one Shift_JIS field", "one field of kanji", "one quoted field of commas", "five million short fields"};
    const auto shape = static_cast<std::size_t>(state.range(0));
    state.SetLabel(labels[shape]);
    const QSize size(1920, 1080);
    auto view = ShownView(size);
    for (auto _ : state) {
        // A fresh stage each time, so the glyphs of the last run are not reused.
        state.PauseTiming();
        auto rig = std::make_unique<Rig>(size, view.get());
        rig->Sequence.ClearStage();
        rig->Sequence.PresentStage();
        rig->Session.Load(*lines[shape]);
        state.ResumeTiming();

        if (!rig->Sequence.ShowNextField()) {
            state.SkipWithError("nothing to reveal");
            break;
        }
        rig->Sequence.TimerTimer();

        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RevealLongLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
