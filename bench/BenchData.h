// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <cstddef>
#include <string>

// Data files the benchmarks read, generated once into a temporary folder on
// first use and removed when the run ends.
namespace bench {

constexpr int BigFileLines = 1'000'000;
constexpr std::size_t LineBytes = 64; // CR LF included
constexpr int StartUpLines = 10'000;
constexpr std::size_t LongFieldBytes = 10u << 20;
constexpr int NamesInOneLine = 100'000;

struct DataFiles {
    std::string ShiftJis;   // 1,000,000 entries, CR LF
    std::string Utf8;       // the same entries as UTF-8
    std::string Tiny;       // one entry with four fields
    std::string LongField;  // one 10 MB line without separators
    std::string LongKanji;  // one 10 MB field of a single UTF-8 kanji
    std::string LongQuoted; // one 10 MB quoted field of commas
    std::string ManyFields; // one 10 MB line of five million short fields
    std::string Names;      // one line of 100,000 names: a list pasted into one row
    std::string TenNames;   // one line of ten of those names
    QString StartUpFolder;  // holds data.csv with 10,000 entries
};

const DataFiles& Files();
// Removes the folder Files() made, if it made one.
void RemoveFiles();

std::size_t FileSize(const std::string& path);

} // namespace bench
