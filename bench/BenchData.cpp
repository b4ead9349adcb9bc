// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchData.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace bench {

namespace {

// Owns the folder that holds every generated file; destroying the QTemporaryDir deletes the folder
// with its contents. It stays null until Files() first runs, and lives outside that function so
// RemoveFiles() can release it.
std::unique_ptr<QTemporaryDir> g_tempDir;

// Ends the run on failure rather than returning partial bytes, so the callers use the result
// unchecked.
QByteArray Encode(const QString& text, const char* encoding)
{
    QStringEncoder encoder(encoding);
    if (!encoder.isValid()) {
        std::fprintf(stderr, "no %s encoder in this Qt build\n", encoding);
        std::exit(1);
    }
    QByteArray bytes = encoder.encode(text);
    // The error flag is set by encoding, so it can only be tested after encode(): a character with
    // no form in the target encoding shows up here.
    if (encoder.hasError()) {
        std::fprintf(stderr, "cannot encode %s as %s\n", qPrintable(text), encoding);
        std::exit(1);
    }
    return bytes;
}

// Replaces what the path held with exactly size bytes, which may be just the front part of a
// larger buffer. A short write ends the run like a failed open.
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
    // Each text is encoded once up front, so the loop over a million lines only appends ready
    // bytes.
    auto encodeAll = [encoding](const auto& strings) {
        std::vector<std::string> out;
        for (const QString& s : strings)
            out.push_back(Encode(s, encoding).toStdString());
        return out;
    };
    const auto sec = encodeAll(sections), nam = encodeAll(names), pri = encodeAll(prizes);

    std::string text;
    // 24 spare bytes a line, as UTF-8 entries can outgrow LineBytes: the longest combination takes
    // 80 bytes.
    text.reserve(static_cast<std::size_t>(lines) * (LineBytes + 24));
    char number[16];
    for (int i = 0; i < lines; ++i) {
        const std::size_t start = text.size();
        std::snprintf(number, sizeof number, "No.%07d,", i + 1);
        text += number;
        // The three lists advance at different paces, which varies the combinations: i = 10 gives
        // number 0000011, section 2, name 10 / 3 = 3 and prize 10 / 7 = 1.
        text += sec[static_cast<std::size_t>(i) % sec.size()];
        text += ',';
        text += nam[static_cast<std::size_t>(i / 3) % nam.size()];
        text += ',';
        text += pri[static_cast<std::size_t>(i / 7) % pri.size()];
        // The 2 counts the CR LF still to come. The first entry takes 53 bytes in Shift_JIS and
        // gets 11 blanks, but 71 in UTF-8 and gets none.
        const std::size_t used = text.size() - start + 2;
        // Without this test the unsigned subtraction below would wrap for a longer line. In
        // Shift_JIS no combination passes 59 bytes, so those lines are all exactly LineBytes long.
        if (used < LineBytes)
            text.append(LineBytes - used, ' ');
        text += "\r\n";
    }
    return text;
}

// Names separated by commas on one line, in UTF-8.
std::string NamesLine(int count)
{
    std::string line;
    char name[32];
    for (int i = 0; i < count; ++i) {
        // The comma goes before each name but the first, so the line has no empty field at its
        // end: a count of 2 gives 氏名000001,氏名000002.
        std::snprintf(name, sizeof name, "%s\xE6\xB0\x8F\xE5\x90\x8D%06d", i == 0 ? "" : ",", i + 1); // 氏名
        line += name;
    }
    return line + "\n";
}

} // namespace

// The lambda runs on the first call only; later calls return the same paths. They are not
// regenerated after RemoveFiles(), so that must come after the last use.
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
        f.LongKanji = path(QStringLiteral("long-kanji.csv"));
        f.LongQuoted = path(QStringLiteral("long-quoted.csv"));
        f.ManyFields = path(QStringLiteral("many-fields.csv"));
        f.Names = path(QStringLiteral("names.csv"));
        f.TenNames = path(QStringLiteral("ten-names.csv"));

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
        // Adds whole phrases only, so no two-byte character is cut. The phrase is 64 bytes, and
        // 163,840 copies fill LongFieldBytes exactly; CR LF comes on top.
        while (longLine.size() + static_cast<std::size_t>(phrase.size()) <= LongFieldBytes)
            longLine.append(phrase.constData(), static_cast<std::size_t>(phrase.size()));
        longLine += "\r\n";
        WriteFile(f.LongField, longLine.data(), longLine.size());
        // The same size in the other shapes that make one line heavy.
        const auto repeated = [](std::string_view unit, std::string_view before = {}, std::string_view after = {}) {
            std::string line(before);
            // Leaves room for the closing text, so the quoted line holds 10,485,758 commas between
            // its quotes. The three-byte kanji stops one byte short of LongFieldBytes.
            while (line.size() + unit.size() + after.size() <= LongFieldBytes)
                line += unit;
            return line.append(after).append("\r\n");
        };
        const std::string kanji = repeated("\xE6\x8A\xBD"); // 抽
        WriteFile(f.LongKanji, kanji.data(), kanji.size());
        const std::string quoted = repeated(",", "\"", "\"");
        WriteFile(f.LongQuoted, quoted.data(), quoted.size());
        const std::string fields = repeated("a,");
        WriteFile(f.ManyFields, fields.data(), fields.size());
        const std::string names = NamesLine(NamesInOneLine);
        WriteFile(f.Names, names.data(), names.size());
        const std::string ten = NamesLine(10);
        WriteFile(f.TenNames, ten.data(), ten.size());

        f.StartUpFolder = root + QStringLiteral("/startup");
        // Opening a file for writing does not create its folder, so this must come first.
        QDir().mkpath(f.StartUpFolder);
        const std::string startUp = QFile::encodeName(f.StartUpFolder + QStringLiteral("/data.csv")).toStdString();
        // Cuts the first 10,000 entries out of the big list: 10,000 * 64 = 640,000 bytes ends just
        // after a CR LF. This relies on the fixed width of the Shift_JIS lines; the UTF-8 text
        // would be cut mid-line.
        WriteFile(startUp, sjis.data(), static_cast<std::size_t>(StartUpLines) * LineBytes);
        return f;
    }();
    return files;
}

void RemoveFiles()
{
    // Does nothing when Files() was never called, as the pointer is still null.
    g_tempDir.reset();
}

// Gives 0 when the file cannot be examined, which a caller cannot tell from an empty file.
std::size_t FileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<std::size_t>(info.st_size);
}


} // namespace bench
