// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up to the first painted frame, against a bare window with a menu bar.

#include "BenchData.h"
#include "MainForm.h"
#include "platform/Language.h"
#include "presentation/AudienceView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

using bench::Files;
using bench::StartUpLines;

class PaintWatcher : public QObject {
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(watched, event);
    }
};

bool WaitForPaint(const PaintWatcher& watcher)
{
    QElapsedTimer clock;
    clock.start();
    while (!watcher.Painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (clock.elapsed() > 10'000)
            return false;
    }
    return true;
}

void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Returns the entries loaded, or -1 when the window never painted. The
// translations are put in place first, as the program does at each start.
long long StartWindowOnce(const QString& language)
{
    long long entries = -1;
    platform::SpeakLanguage(language);
    {
        TForm1 form;
        PaintWatcher watcher;
        form.View()->installEventFilter(&watcher);
        form.show();
        if (WaitForPaint(watcher))
            entries = form.Pool().Entries().Count();
        form.View()->removeEventFilter(&watcher);
    }
    FlushDeletes();
    return entries;
}

// With the source texts alone and no translation (0), in Japanese with Qt's
// own translation (1), in English with both of ours and Qt's (2).
void BM_StartUp(benchmark::State& state)
{
    const QString languages[] = {QString(), QStringLiteral("ja"), QStringLiteral("en")};
    const QString language = languages[state.range(0)];
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Files().StartUpFolder);
    // Fonts, styles and the platform plugin are set up by the first window.
    if (StartWindowOnce(language) != StartUpLines) {
        state.SkipWithError("data.csv was not loaded, or no frame was painted");
        QDir::setCurrent(previous);
        return;
    }
    for (auto _ : state) {
        if (StartWindowOnce(language) < 0) {
            state.SkipWithError("no frame was painted");
            break;
        }
    }
    platform::SpeakLanguage(QString());
    QDir::setCurrent(previous);
}
BENCHMARK(BM_StartUp)->ArgName("language")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a window with a menu bar costs, for comparison.
bool StartBareWindowOnce()
{
    bool painted = false;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Tessaran"));
        const QString menus[] = {QStringLiteral("ファイル(&F)"), QStringLiteral("表示(&V)"), QStringLiteral("ヘルプ(&H)")};
        for (const QString& title : menus) {
            QMenu* menu = window.menuBar()->addMenu(title);
            menu->addAction(QStringLiteral("開く(&O)...\tCtrl+O"));
            menu->addSeparator();
            menu->addAction(QStringLiteral("終了(&X)\tAlt+F4"));
        }
        auto* central = new QWidget(&window);
        window.setCentralWidget(central);
        window.move(192, 107);
        window.resize(654, 565);
        PaintWatcher watcher;
        central->installEventFilter(&watcher);
        window.show();
        painted = WaitForPaint(watcher);
        central->removeEventFilter(&watcher);
    }
    FlushDeletes();
    return painted;
}

void BM_StartUpBareWindow(benchmark::State& state)
{
    StartBareWindowOnce();
    for (auto _ : state) {
        if (!StartBareWindowOnce()) {
            state.SkipWithError("no frame was painted");
            break;
        }
    }
}
BENCHMARK(BM_StartUpBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
