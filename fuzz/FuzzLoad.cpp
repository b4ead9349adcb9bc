// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file loaded into the reveal sequence on an offscreen stage, then a
// run of presses, fade steps, resizes, clears and reloads chosen by the
// input's last bytes. Every entry taken must be one the file holds, none
// twice, and the entries taken plus those left must make the number loaded.
//
// Input: file bytes, then N command bytes, then N itself (its low six bits).

#include "FuzzCheck.h"
#include "PoolBooks.h"
#include "ReferenceLines.h"

#include "platform/Bitmap.h"
#include "platform/Timer.h"
#include "pool/EntryPool.h"
#include "pool/FieldSplitter.h"
#include "pool/LineSplitter.h"
#include "presentation/StagedDraw.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string DataFile;

// The entries of the file as the program will split them: the fields of each
// non-blank entry, counted, and the number of blank ones.
struct Entries {
    std::map<std::vector<std::string>, int> Shown;
    long long Blanks = 0;
    long long Count = 0;
};

Entries EntriesOf(std::string_view bytes)
{
    Entries entries;
    const std::vector<std::string> lines = support::ReferenceLines(bytes);
    const pool::TCodePage codePage = fuzz::ReferenceUtf8(pool::TextBeforeNul(bytes)) ? pool::TCodePage::Utf8 : pool::TCodePage::Cp932;
    for (const std::string& line : lines) {
        std::vector<std::string> fields = pool::SplitFields(line, codePage);
        if (fields.empty())
            ++entries.Blanks;
        else
            ++entries.Shown[std::move(fields)];
    }
    entries.Count = static_cast<long long>(lines.size());
    return entries;
}

std::vector<std::string> FieldsOf(const pool::TEntryPool& pool)
{
    std::vector<std::string> fields;
    for (long long i = 0; i < pool.Fields().Count(); ++i)
        fields.push_back(pool.Fields().At(i));
    return fields;
}

void WriteDataFile(std::string_view bytes)
{
    const int fd = ::open(DataFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        FUZZ_CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Small stages keep the runs fast; the layout's edge cases are all below 20
// pixels of height or width.
const QSize ClientSizes[] = {
    {0, 0}, {1, 1}, {160, 120}, {300, 19}, {19, 300}, {320, 240}, {2, 200}, {200, 2},
    {0, 100}, {100, 0}, {240, 200}, {64, 64}, {37, 21}, {200, 40}, {40, 200}, {1, 240},
};

// A desktop's thousands of fallback fonts (the window managers the tests use
// bring every Noto family) make each glyph the stage font lacks a search
// through all of them, seconds a time under the sanitizers. The stage needs
// its own font only, so fontconfig is shown that and the DejaVu fallback.
void LimitFontsToTheStage()
{
    char folder[] = "/tmp/tessaran-fuzz-fonts-XXXXXX";
    FUZZ_CHECK(::mkdtemp(folder) != nullptr);
    const std::string config = std::string(folder) + "/fonts.conf";
    const std::string text = std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n")
        + "  <dir>/usr/share/fonts/opentype/ipafont-mincho</dir>\n"
        + "  <dir>/usr/share/fonts/opentype/ipafont-gothic</dir>\n"
        + "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
        + "  <cachedir>" + folder + "/cache</cachedir>\n"
        + "</fontconfig>\n";
    FILE* file = std::fopen(config.c_str(), "w");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(text.data(), 1, text.size(), file) == text.size());
    std::fclose(file);
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    static std::string made = folder;
    std::atexit([] { std::filesystem::remove_all(made); });
}

} // namespace


extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    LimitFontsToTheStage();
    static int argc = 1;
    static char name[] = "fuzz_load";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole run
    char pattern[] = "/tmp/tessaran-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern);
    FUZZ_CHECK(fd >= 0);
    ::close(fd);
    DataFile = pattern;
    std::atexit([] { ::unlink(DataFile.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t commandCount = size == 0 ? 0 : std::min<std::size_t>(data[size - 1] & 0x3F, size - 1);
    const std::string_view file = size == 0 ? input : input.substr(0, size - 1 - commandCount);
    const std::string_view commands = size == 0 ? input : input.substr(size - 1 - commandCount, commandCount);
    WriteDataFile(file);

    const Entries all = EntriesOf(file);
    presentation::TStagedDraw draw(96.0, {.Enabled = false});
    draw::TDrawSession& session = draw.Session();
    session.Seed(static_cast<std::uint32_t>(size));
    const pool::TEntryPool& pool = session.Pool();
    const platform::TBitmap& stage = draw.Stage();
    const platform::TTimer& timer = draw.Timer();
    presentation::TRevealSequence& sequence = draw.Sequence();
    QSize client(160, 120);
    sequence.Resize(client);
    QObject::connect(&sequence, &presentation::TRevealSequence::Presented, [&](const QImage& image, const QRect& rect) {
        FUZZ_CHECK(rect.isEmpty() || image.rect().contains(rect));
    });

    Entries left;
    support::PoolBooks books(presentation::ShownFields);
    const auto load = [&] {
        session.Load(DataFile);
        FUZZ_CHECK(pool.Entries().Count() == all.Count);
        FUZZ_CHECK(sequence.Step() == presentation::NoStep);
        FUZZ_CHECK(pool.Fields().Count() == 0);
        left = all;
        books.Loaded(all.Count);
    };
    load();

    for (const char c : commands) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte % 8) {
        case 0:
        case 1:
        case 2: {
            const auto before = support::PoolBooks::Of(pool, sequence.Step());
            const bool shown = sequence.ShowNextField();
            const auto after = support::PoolBooks::Of(pool, sequence.Step());
            const auto outcome = books.Settle(before, after);
            FUZZ_CHECK_RULE(outcome.Broken);
            FUZZ_CHECK(shown == (outcome.Kind != support::PoolBooks::Press::NothingLeft));
            if (outcome.Kind == support::PoolBooks::Press::Draw) {
                // One entry with fields, after any blank ones on the way.
                auto found = left.Shown.find(FieldsOf(pool));
                FUZZ_CHECK(found != left.Shown.end());
                if (--found->second == 0)
                    left.Shown.erase(found);
            }
            FUZZ_CHECK(books.BlanksTaken() <= all.Blanks);
            break;
        }
        case 3:
        case 4:
            sequence.TimerTimer();
            FUZZ_CHECK(sequence.CurrentWord().Fade >= 0 && sequence.CurrentWord().Fade <= presentation::FadeSteps);
            break;
        case 5:
            client = ClientSizes[(byte >> 3) % std::size(ClientSizes)];
            sequence.Resize(client);
            FUZZ_CHECK(QSize(stage.Width(), stage.Height()) == client);
            break;
        case 6:
            sequence.ClearStage();
            FUZZ_CHECK(QSize(stage.Width(), stage.Height()) == client);
            FUZZ_CHECK(!timer.Enabled() && !sequence.CurrentWord().Active);
            break;
        case 7:
            if (byte & 0x80)
                load();
            else
                sequence.Resize(client); // a window system may repeat a size
            break;
        }
        const int step = sequence.Step();
        FUZZ_CHECK((step >= 0 && step <= presentation::ShownFields) || step == presentation::NoStep);
        long long shownLeft = 0;
        for (const auto& [fields, count] : left.Shown)
            shownLeft += count;
        // Every entry loaded is either still in the pool or was taken once.
        FUZZ_CHECK(shownLeft + (all.Blanks - books.BlanksTaken()) == pool.Entries().Count());
    }
    return 0;
}
