// Benchmarks for the parts of a draw the audience can feel: loading a big data
// file, one draw, clearing and fading on a 4K stage, revealing a pathological
// field, and the time until the window first shows something.
//
// Data files are generated once into a temporary folder, on first use, and
// removed when the run ends.

#include "MainForm.h"
#include "platform/Bitmap.h"
#include "platform/ErrorHandler.h"
#include "platform/Timer.h"
#include "pool/EntryPool.h"
#include "presentation/RevealSequence.h"
#include "presentation/StageView.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int BigFileLines = 1'000'000;
constexpr std::size_t LineBytes = 64; // CR LF included
constexpr int StartUpLines = 10'000;
constexpr std::size_t LongFieldBytes = 10u << 20;

// ---------------------------------------------------------------------------
// Data files

std::unique_ptr<QTemporaryDir> g_tempDir;

struct DataFiles {
    std::string ShiftJis;   // 1,000,000 entries, CR LF
    std::string Utf8;       // the same entries as UTF-8
    std::string Tiny;       // one entry with four fields
    std::string LongField;  // one 10 MB line without separators
    QString StartUpFolder;  // holds data.csv with 10,000 entries
};

QByteArray Encode(const QString& text, const char* encoding)
{
    QStringEncoder encoder(encoding);
    if (!encoder.isValid()) {
        std::fprintf(stderr, "no %s encoder in this Qt build\n", encoding);
        std::exit(1);
    }
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        std::fprintf(stderr, "cannot encode %s as %s\n", qPrintable(text), encoding);
        std::exit(1);
    }
    return bytes;
}

void WriteFile(const std::string& path, const char* data, std::size_t size)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Lines shaped like a real prize-draw list: number, section, name, prize,
// padded with trailing blanks (which the field rules ignore) to a fixed width
// so the file size is predictable.
std::string MakeEntries(int lines, const char* encoding)
{
    static const QString sections[] = {
        QStringLiteral("営業部第一課"), QStringLiteral("営業部第三課"), QStringLiteral("総務部人事課"),
        QStringLiteral("経理部"), QStringLiteral("開発本部第二課"), QStringLiteral("製造部品質管理課"),
        QStringLiteral("広報室"), QStringLiteral("物流センター"),
    };
    static const QString names[] = {
        QStringLiteral("山田 太郎"), QStringLiteral("佐藤 花子"), QStringLiteral("鈴木 一郎"),
        QStringLiteral("高橋 美咲"), QStringLiteral("田中 健太"), QStringLiteral("伊藤 由美子"),
        QStringLiteral("渡辺 翔"), QStringLiteral("中村 真理"), QStringLiteral("小林 大輔"),
        QStringLiteral("加藤 恵"), QStringLiteral("吉田 拓也"),
    };
    static const QString prizes[] = {
        QStringLiteral("特別賞 ペア旅行券"), QStringLiteral("一等賞 液晶テレビ"), QStringLiteral("二等賞 商品券"),
        QStringLiteral("三等賞 図書カード"), QStringLiteral("参加賞 記念品"), QStringLiteral("敢闘賞 お食事券"),
        QStringLiteral("努力賞 タオル"),
    };
    auto encodeAll = [encoding](const auto& strings) {
        std::vector<std::string> out;
        for (const QString& s : strings)
            out.push_back(Encode(s, encoding).toStdString());
        return out;
    };
    const auto sec = encodeAll(sections), nam = encodeAll(names), pri = encodeAll(prizes);

    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * (LineBytes + 24));
    char number[16];
    for (int i = 0; i < lines; ++i) {
        const std::size_t start = text.size();
        std::snprintf(number, sizeof number, "No.%07d,", i + 1);
        text += number;
        text += sec[static_cast<std::size_t>(i) % sec.size()];
        text += ',';
        text += nam[static_cast<std::size_t>(i / 3) % nam.size()];
        text += ',';
        text += pri[static_cast<std::size_t>(i / 7) % pri.size()];
        const std::size_t used = text.size() - start + 2;
        if (used < LineBytes)
            text.append(LineBytes - used, ' ');
        text += "\r\n";
    }
    return text;
}

const DataFiles& Files()
{
    static const DataFiles files = [] {
        g_tempDir = std::make_unique<QTemporaryDir>();
        if (!g_tempDir->isValid()) {
            std::fprintf(stderr, "cannot create a temporary folder\n");
            std::exit(1);
        }
        const QString root = g_tempDir->path();
        auto path = [&](const QString& name) { return QFile::encodeName(root + QLatin1Char('/') + name).toStdString(); };
        DataFiles f;
        f.ShiftJis = path(QStringLiteral("entries-sjis.csv"));
        f.Utf8 = path(QStringLiteral("entries-utf8.csv"));
        f.Tiny = path(QStringLiteral("tiny.csv"));
        f.LongField = path(QStringLiteral("long-field.csv"));

        const std::string sjis = MakeEntries(BigFileLines, "Shift_JIS");
        WriteFile(f.ShiftJis, sjis.data(), sjis.size());
        const std::string utf8 = MakeEntries(BigFileLines, "UTF-8");
        WriteFile(f.Utf8, utf8.data(), utf8.size());

        const QByteArray tiny = Encode(QStringLiteral("No.001,営業部,山田太郎,特別賞\r\n"), "Shift_JIS");
        WriteFile(f.Tiny, tiny.constData(), static_cast<std::size_t>(tiny.size()));

        // One run of text with no comma or blank anywhere, so it is one field.
        const QByteArray phrase = Encode(QStringLiteral("本日の抽選会は大変な盛況となり会場の皆様の期待も高まっております"), "Shift_JIS");
        std::string longLine;
        longLine.reserve(LongFieldBytes + 2);
        while (longLine.size() + static_cast<std::size_t>(phrase.size()) <= LongFieldBytes)
            longLine.append(phrase.constData(), static_cast<std::size_t>(phrase.size()));
        longLine += "\r\n";
        WriteFile(f.LongField, longLine.data(), longLine.size());

        f.StartUpFolder = root + QStringLiteral("/startup");
        QDir().mkpath(f.StartUpFolder);
        const std::string startUp = QFile::encodeName(f.StartUpFolder + QStringLiteral("/data.csv")).toStdString();
        WriteFile(startUp, sjis.data(), static_cast<std::size_t>(StartUpLines) * LineBytes);
        return f;
    }();
    return files;
}

std::size_t FileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<std::size_t>(info.st_size);
}

// A reveal sequence wired like the window's: its own stage, timer and pool,
// presenting to a view of the stage's size.
struct Rig {
    explicit Rig(QSize size, presentation::StageView* view = nullptr)
        : Sequence(Pool, Stage, Timer)
    {
        Stage.SetFont(platform::WindowFont());
        Sequence.ClientSize = [size] { return size; };
        if (view != nullptr)
            Sequence.Present = [view](const QImage& stage, const QRect& rect) { view->Present(stage, rect); };
    }

    pool::TEntryPool Pool;
    platform::TBitmap Stage;
    platform::TTimer Timer;
    presentation::TRevealSequence Sequence;
};

// A view shown off screen at the stage's size, painted once so later copies
// to it are the steady-state ones.
std::unique_ptr<presentation::StageView> ShownView(QSize size)
{
    auto view = std::make_unique<presentation::StageView>();
    view->resize(size);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// ---------------------------------------------------------------------------
// 1. Loading

// Reads a whole file into a fresh buffer and counts its line feeds.
std::size_t ReadAndCount(const std::string& file, bool hugePages)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    if (hugePages) {
        // Only whole 2 MB blocks inside the buffer can be backed by huge pages.
        constexpr std::uintptr_t Huge = 2u << 20;
        const auto begin = (reinterpret_cast<std::uintptr_t>(buffer.get()) + Huge - 1) & ~(Huge - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(buffer.get()) + size) & ~(Huge - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer.get() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::size_t lines = 0;
    const char* p = buffer.get();
    const char* const end = p + got;
    while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines;
        p = static_cast<const char*>(hit) + 1;
    }
    benchmark::DoNotOptimize(buffer.get());
    return lines;
}

// The floor for any loader: get the bytes into memory and find the line ends.
void BM_CountLines(benchmark::State& state)
{
    const std::string& file = Files().ShiftJis;
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = ReadAndCount(file, false);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FileSize(file)));
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond);

// The same with the buffer asking for transparent huge pages. Where page
// faults are dear (virtual machines), most of the floor above is faulting in
// 4 KB pages one at a time; this shows how much of it a loader can avoid.
void BM_CountLinesHugePages(benchmark::State& state)
{
    const std::string& file = Files().ShiftJis;
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = ReadAndCount(file, true);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FileSize(file)));
}
BENCHMARK(BM_CountLinesHugePages)->Unit(benchmark::kMillisecond);

void LoadEntries(benchmark::State& state, const std::string& file)
{
    const std::size_t fileSize = FileSize(file);
    pool::TEntryPool pool;
    for (auto _ : state) {
        pool.Load(file);
        benchmark::DoNotOptimize(pool.Entries.Count());
    }
    if (pool.Entries.Count() != BigFileLines)
        state.SkipWithError("wrong entry count");
    state.counters["entries"] = static_cast<double>(pool.Entries.Count());
    state.counters["pool_bytes"] = static_cast<double>(pool.Entries.MemoryBytes());
    state.counters["file_bytes"] = static_cast<double>(fileSize);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileSize));
}

void BM_LoadEntries(benchmark::State& state)
{
    LoadEntries(state, Files().ShiftJis);
}
BENCHMARK(BM_LoadEntries)->Unit(benchmark::kMillisecond);

// A UTF-8 file is checked to its end before its code page is known.
void BM_LoadEntriesUtf8(benchmark::State& state)
{
    LoadEntries(state, Files().Utf8);
}
BENCHMARK(BM_LoadEntriesUtf8)->Unit(benchmark::kMillisecond);

// The system's own line counter on the same file, process start included.
void BM_WcL(benchmark::State& state)
{
    const std::string& file = Files().ShiftJis;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "wc", option = "-l", name = file;
    char* argv[] = {program.data(), option.data(), name.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start wc");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("wc failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FileSize(file)));
}
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------
// 2. One draw from a million entries

void BM_DrawEntry(benchmark::State& state)
{
    const std::string& file = Files().ShiftJis;
    pool::TEntryPool pool;
    pool.Random.Seed(20031017);
    pool.Load(file);
    for (auto _ : state) {
        if (pool.Entries.Count() < 900'000) {
            state.PauseTiming();
            pool.Load(file);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(pool.Draw());
    }
    state.counters["pool_entries"] = static_cast<double>(pool.Entries.Count());
}
BENCHMARK(BM_DrawEntry)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// 3. Clearing a 4K stage: white fill and the line fan

void BM_ClearStage(benchmark::State& state)
{
    Rig rig(QSize(3840, 2160));
    rig.Sequence.ClearStage(); // the stage is sized once, as in the window
    for (auto _ : state) {
        // A field on the stage first, so there is a picture to wipe.
        state.PauseTiming();
        rig.Sequence.LoadEntries(Files().Tiny);
        rig.Sequence.ShowNextField();
        rig.Sequence.TimerTimer();
        state.ResumeTiming();
        rig.Sequence.ClearStage();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearStage)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// 4. One fade step of the largest field on a 4K stage, copied to the window

void BM_FadeStep(benchmark::State& state)
{
    const QSize size(3840, 2160);
    auto view = ShownView(size);
    Rig rig(size, view.get());
    rig.Sequence.ClearStage();
    rig.Sequence.PresentStage();
    rig.Sequence.LoadEntries(Files().Tiny);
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
    presentation::TWordAction& word = rig.Sequence.CurrentWord;
    for (auto _ : state) {
        if (word.Fade >= presentation::FadeSteps) {
            state.PauseTiming();
            word.Fade = 0;
            word.Active = true;
            state.ResumeTiming();
        }
        rig.Sequence.TimerTimer();
    }
    const QRect cell = rig.Stage.TextOut(word.X, word.Y, word.Shown);
    state.counters["cell_px"] = static_cast<double>(cell.width()) * cell.height();
    state.counters["font_px"] = rig.Stage.Font().pixelSize();
}
BENCHMARK(BM_FadeStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------------------
// 5. The press that reveals a 10 MB field, and its first fade step

void BM_RevealLongField(benchmark::State& state)
{
    const QSize size(1920, 1080);
    auto view = ShownView(size);
    for (auto _ : state) {
        // A fresh stage each time, so the glyphs of the last run are not reused.
        state.PauseTiming();
        auto rig = std::make_unique<Rig>(size, view.get());
        rig->Sequence.ClearStage();
        rig->Sequence.PresentStage();
        rig->Sequence.LoadEntries(Files().LongField);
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
BENCHMARK(BM_RevealLongField)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// 6. Start-up to the first painted frame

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

// Returns the entries loaded, or -1 when the window never painted.
long long StartWindowOnce()
{
    long long entries = -1;
    {
        TForm1 form;
        PaintWatcher watcher;
        form.View()->installEventFilter(&watcher);
        form.show();
        if (WaitForPaint(watcher))
            entries = form.Pool.Entries.Count();
        form.View()->removeEventFilter(&watcher);
    }
    FlushDeletes();
    return entries;
}

void BM_StartUp(benchmark::State& state)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Files().StartUpFolder);
    // Fonts, styles and the platform plugin are set up by the first window.
    if (StartWindowOnce() != StartUpLines) {
        state.SkipWithError("data.csv was not loaded, or no frame was painted");
        QDir::setCurrent(previous);
        return;
    }
    for (auto _ : state) {
        if (StartWindowOnce() < 0) {
            state.SkipWithError("no frame was painted");
            break;
        }
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    QApplication app(argc, argv);
    platform::SetErrorReporter([](const QString& text, const QString&) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_tempDir.reset();
    return 0;
}
