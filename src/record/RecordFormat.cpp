// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordFormat.h"

#include "pool/FieldList.h"
#include "pool/TextEncoding.h"

#include <charconv>
#include <cstdio>

namespace record {

namespace {

// Every word of the format, spelled once for reading and writing alike.
constexpr std::string_view Magic = "Tessaran draw record"; // first cell, the version after it
// ParseRecord matches these header keys as whole cells, in the order AppendHeader writes them, so
// changing a word or the order makes existing records unreadable.
constexpr std::string_view DataFileKey = "data file";
constexpr std::string_view SizeKey = "size";
constexpr std::string_view FingerprintKey = "xxh3-128";
constexpr std::string_view PrizeListKey = "prize list";
constexpr std::string_view PrizeListSizeKey = "prize list size";
constexpr std::string_view PrizeListFingerprintKey = "prize list xxh3-128";
constexpr std::string_view SealKey = "seal";
constexpr std::string_view SealedKey = "sealed";
constexpr std::string_view DataShaKey = "data file sha-256";
constexpr std::string_view PrizeListShaKey = "prize list sha-256";
constexpr std::string_view SecretKey = "secret";
constexpr std::string_view DigitsKey = "digits";
constexpr std::string_view LoadedKey = "loaded";
constexpr std::string_view ResumedKey = "resumed";
constexpr std::string_view GeneratorKey = "generator";
constexpr std::string_view VoidPrefix = "void "; // then the order number voided
// The column row: the draw rows' cells, with the prize's from version 2 on.
constexpr std::string_view OrderColumn = "order";
constexpr std::string_view TimeColumn = "time";
constexpr std::string_view LineColumn = "line";
constexpr std::string_view PrizeColumn = "prize";
constexpr std::string_view FieldColumn = "field "; // then its number, 1 to the fields shown
constexpr int FirstVersion = 1;

// Prize lists, the prize of each draw, resumes and generator states came
// with the second version.
bool SecondVersion(int version)
{
    return version >= 2;
}

// Cells before a draw row's fields: order, time, line and the prize.
std::size_t DrawColumns(int version)
{
    return SecondVersion(version) ? 4 : 3;
}

// A cell after the first of its row.
void AppendCell(std::string& out, std::string_view cell)
{
    out += ',';
    AppendQuoted(out, cell);
}

// One row of quoted cells.
void AppendRow(std::string& out, std::string_view first, std::initializer_list<std::string_view> rest)
{
    AppendQuoted(out, first);
    for (const std::string_view cell : rest)
        AppendCell(out, cell);
    out += '\n';
}

} // namespace

// Works through the text once, a cell at a time, and adds a row only when its line feed is
// reached. The text "a","b""c" with a line feed and then "d gives one row with the cells a and
// b"c, ending at 11; the rest is dropped as cut off.
bool SplitCsvRows(std::string_view text, std::vector<TCsvRow>& rows)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        TCsvRow row;
        std::string cell;
        bool ended = false;
        while (!ended) {
            cell.clear();
            // Only a quote as the first byte opens a quoted cell. One further into a plain cell
            // ends the scan below and is then refused as a wrong separator.
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                for (;;) {
                    if (pos >= text.size())
                        return true; // cut off inside quotes
                    const char c = text[pos++];
                    if (c == '\0')
                        return false;
                    if (c == '"') {
                        // A quote that is the last byte of the text may be half of a doubled one,
                        // but it makes no difference: the row has no line feed and is dropped
                        // either way.
                        if (pos < text.size() && text[pos] == '"') {
                            cell += '"';
                            ++pos;
                            continue;
                        }
                        break;
                    }
                    cell += c;
                }
            } else {
                while (pos < text.size() && text[pos] != ',' && text[pos] != '\n' && text[pos] != '"') {
                    if (text[pos] == '\0')
                        return false;
                    cell += text[pos++];
                }
                // The plain scan does not stop at a CR, so the one before a line feed has been
                // collected into the cell and is taken off again.
                if (!cell.empty() && cell.back() == '\r' && pos < text.size() && text[pos] == '\n')
                    cell.pop_back();
            }
            if (pos >= text.size())
                return true; // no line feed yet: a row cut off
            const char next = text[pos++];
            if (next == ',') {
                row.Cells.push_back(cell);
            } else if (next == '\n') {
                row.Cells.push_back(cell);
                // After a quoted cell the CR has not been collected, so the pair is consumed here.
                // A CR as the very last byte returns false instead, which ParseRecord still
                // accepts as a row cut off.
                ended = true;
            } else if (next == '\r' && pos < text.size() && text[pos] == '\n') {
                ++pos;
                row.Cells.push_back(cell);
                ended = true;
            } else {
                return false;
            }
        }
        // Counted in raw bytes, quotes and CRs included, so it can serve as a position in the
        // file.
        row.End = pos;
        rows.push_back(std::move(row));
    }
    return true;
}

// Spaces, signs, trailing characters and numbers beyond 64 bits all fail. The value may be changed
// even on failure, as "12x" leaves 12 in it, so use it only after true.
bool ParseNumber(std::string_view text, std::uint64_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool IsLowerHex(std::string_view text, std::size_t digits)
{
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

namespace {

bool IsHexFingerprint(const std::string& text)
{
    return IsLowerHex(text, 32);
}

bool IsHex64(const std::string& text)
{
    return IsLowerHex(text, 64);
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 40 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool ParseStateHex(std::string_view text, std::uint64_t& state)
{
    // Exactly 16 digits fill 64 bits, so the shifts below lose nothing. On failure state is left
    // as it was.
    if (!IsLowerHex(text, 16))
        return false;
    state = 0;
    for (const char c : text)
        state = state << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return true;
}

pool::TMessage NotARecordMessage(const std::string& path)
{
    return {pool::TMessageKind::NotARecord, {path}};
}

} // namespace

void AppendQuoted(std::string& out, std::string_view cell)
{
    // Exact for a cell without quotes; each quote inside adds one byte more. The cell must not be
    // a view into out, which may move its storage here.
    out.reserve(out.size() + cell.size() + 2);
    out += '"';
    // Whole runs between quotes at a time: a field can be megabytes long.
    for (std::size_t quote; (quote = cell.find('"')) != std::string_view::npos; cell.remove_prefix(quote + 1)) {
        // Copies up to and including the quote, then adds the second one: a"b goes out as a"" and
        // then b.
        out.append(cell.data(), quote + 1);
        out += '"';
    }
    out += cell;
    out += '"';
}

std::string LocalIsoTime(std::time_t time)
{
    std::tm local {};
    ::localtime_r(&time, &local);
    char text[96];
    const long offset = local.tm_gmtoff;
    // The sign is printed apart, so the division works on the size alone: -12600 seconds become
    // 210 minutes and print as -03:30.
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string StateHex(std::uint64_t state)
{
    char text[24];
    // Leading zeros are kept because ParseStateHex takes exactly 16 digits.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(state));
    return text;
}


// Splits the text into rows, then walks the header with `next` as a cursor in the one order
// allowed, and last reads draws, voids and resumes in file order. A whole row that is out of place
// or malformed refuses the entire record.
TRecord ParseRecord(std::string_view text, const std::string& path)
{
    // Records from before the byte order mark was written read the same.
    const std::size_t bom = text.starts_with(pool::Utf8ByteOrderMark) ? pool::Utf8ByteOrderMark.size() : 0;
    // The mark's length is kept, because row ends are counted from after it while ValidLength
    // counts from the start of the file.
    text.remove_prefix(bom);
    std::vector<TCsvRow> rows;
    if (!SplitCsvRows(text, rows)) {
        // Only the row being written when the program died may be broken:
        // past the last whole row there is at most its own closing line feed.
        const std::size_t whole = rows.empty() ? 0 : rows.back().End;
        // A broken tail is forgiven when it has no line feed, or one only as its last byte: "7"x
        // and a line feed is dropped, but one byte more after it refuses the record. A tail with a
        // 0x00 in it is dropped whatever its length.
        const std::size_t feed = text.find('\n', whole);
        if (feed != std::string_view::npos && feed + 1 < text.size() && text.substr(whole).find('\0') == std::string_view::npos)
            throw TRecordError(NotARecordMessage(path));
    }
    const auto refuse = [&] { return TRecordError(NotARecordMessage(path)); };
    std::size_t next = 0;
    // Looks at the current row without moving on, which is how the optional blocks are detected.
    const auto isRow = [&](std::string_view name) { return next < rows.size() && !rows[next].Cells.empty() && rows[next].Cells[0] == name; };
    const auto cell = [&](std::string_view name) -> std::string& {
        // Takes the current row, which must have this name and exactly one value, and moves on.
        // The result refers into rows, which therefore must not change while it is used.
        if (!isRow(name) || rows[next].Cells.size() != 2)
            throw refuse();
        return rows[next++].Cells[1];
    };
    TRecord record;
    const std::string& version = cell(Magic);
    // Cleared first, since a new TRecord starts with the current version and an unknown one would
    // pass unnoticed. The text is compared as written, so "02" is refused.
    record.Version = 0;
    for (int known = FirstVersion; known <= CurrentVersion; ++known)
        if (version == std::to_string(known))
            record.Version = known;
    if (record.Version == 0)
        throw refuse();
    const bool second = SecondVersion(record.Version);
    record.Source.DataFile = cell(DataFileKey);
    if (!ParseNumber(cell(SizeKey), record.Source.Size))
        throw refuse();
    record.Source.Fingerprint = cell(FingerprintKey);
    if (!IsHexFingerprint(record.Source.Fingerprint) || record.Source.DataFile.empty())
        throw refuse();
    // A version 1 record with these rows is not read past them: it fails at the check for the
    // loaded row.
    if (second && isRow(PrizeListKey)) {
        TPrizeListSource prizes;
        prizes.File = cell(PrizeListKey);
        if (!ParseNumber(cell(PrizeListSizeKey), prizes.Size))
            throw refuse();
        prizes.Fingerprint = cell(PrizeListFingerprintKey);
        if (!IsHexFingerprint(prizes.Fingerprint) || prizes.File.empty())
            throw refuse();
        record.Prizes = std::move(prizes);
    }
    if (second && isRow(SealKey)) {
        TRecordSeal seal;
        seal.Seal = cell(SealKey);
        seal.Sealed = cell(SealedKey);
        seal.DataSha256 = cell(DataShaKey);
        // The hash is required with a prize list and refused without one, so the prize list block
        // has to be read before the seal.
        if (record.Prizes)
            seal.PrizesSha256 = cell(PrizeListShaKey);
        seal.Secret = cell(SecretKey);
        seal.Digits = cell(DigitsKey);
        if (!IsHex64(seal.Seal) || !IsHex64(seal.DataSha256) || (seal.PrizesSha256 && !IsHex64(*seal.PrizesSha256))
            || !IsHex64(seal.Secret) || !IsDigits(seal.Digits))
            throw refuse();
        record.Seal = std::move(seal);
    }
    // A stretch's start: its name and time, then the generator's state in
    // version 2 when the writer was told it.
    const auto stretch = [&](std::vector<std::string>& cells) {
        TRecordStretch start;
        std::uint64_t state = 0;
        if (cells.size() == 4 && second && cells[2] == GeneratorKey && ParseStateHex(cells[3], state))
            start.Generator = state;
        else if (cells.size() != 2)
            throw refuse();
        start.Time = std::move(cells[1]);
        // Zero for the load; for a resume, the number of draws read so far.
        start.AfterRows = record.Rows.size();
        record.Stretches.push_back(std::move(start));
    };
    // Not read through `cell`, because this row may have four cells.
    if (!isRow(LoadedKey))
        throw refuse();
    stretch(rows[next++].Cells);
    const std::size_t columns = DrawColumns(record.Version);
    // Only a minimum width is asked for, so the number of field columns may differ between
    // records. The cursor stays on this row, and the loop starts one past it.
    if (!isRow(OrderColumn) || rows[next].Cells.size() < columns || (second && rows[next].Cells[3] != PrizeColumn))
        throw refuse();
    // Set before the loop so that a record with a header alone is valid up to here.
    record.ValidLength = bom + rows[next].End;
    for (std::size_t i = next + 1; i < rows.size(); ++i) {
        std::vector<std::string>& cells = rows[i].Cells;
        record.ValidLength = bom + rows[i].End;
        if (!cells.empty() && cells[0].starts_with(VoidPrefix)) {
            TRecordVoid voided;
            // A void must name a draw already read and not yet voided: "void 3" after two draws is
            // refused, and so is a second "void 2". This keeps Voids no longer than Rows, which
            // the subtraction in PrizesGiven relies on.
            if (cells.size() != 2 || !ParseNumber(cells[0].substr(VoidPrefix.size()), voided.Order) || voided.Order == 0
                || voided.Order > record.Rows.size() || record.Rows[voided.Order - 1].Voided)
                throw refuse();
            record.Rows[voided.Order - 1].Voided = true;
            voided.Time = std::move(cells[1]);
            voided.AfterRows = record.Rows.size();
            record.Voids.push_back(std::move(voided));
            continue;
        }
        if (second && !cells.empty() && cells[0] == ResumedKey) {
            stretch(cells);
            continue;
        }
        TRecordRow row;
        // The width is tested first because the later tests index the cells. Orders must run 1, 2,
        // 3 with no gap or repeat, which lets a void find its draw at Order - 1.
        if (cells.size() < columns || !ParseNumber(cells[0], row.Order) || row.Order != record.Rows.size() + 1
            || !ParseNumber(cells[2], row.Line) || row.Line == 0)
            throw refuse();
        row.Time = std::move(cells[1]);
        if (second)
            row.Prize = std::move(cells[3]);
        // What remains after the fixed columns, possibly nothing; moved rather than copied, as
        // fields can be large.
        row.Fields.assign(std::make_move_iterator(cells.begin() + static_cast<long>(columns)), std::make_move_iterator(cells.end()));
        record.Rows.push_back(std::move(row));
    }
    return record;
}

// Rows go out in the order ParseRecord reads them, so a change here needs the same change there.
// The version is the current one, whichever versions can be read.
void AppendHeader(std::string& out, const TRecordHeader& header)
{
    out += pool::Utf8ByteOrderMark; // so a spreadsheet takes the record as UTF-8
    // The version stands unquoted, as the first records had it.
    AppendQuoted(out, Magic);
    out += ',' + std::to_string(CurrentVersion) + '\n';
    AppendRow(out, DataFileKey, {header.Source.DataFile});
    // The views passed to AppendRow may point at temporaries like this one, which live until the
    // call returns.
    AppendRow(out, SizeKey, {std::to_string(header.Source.Size)});
    AppendRow(out, FingerprintKey, {header.Source.Fingerprint});
    if (header.Prizes) {
        AppendRow(out, PrizeListKey, {header.Prizes->File});
        AppendRow(out, PrizeListSizeKey, {std::to_string(header.Prizes->Size)});
        AppendRow(out, PrizeListFingerprintKey, {header.Prizes->Fingerprint});
    }
    if (const std::optional<TRecordSeal>& seal = header.Seal) {
        AppendRow(out, SealKey, {seal->Seal});
        AppendRow(out, SealedKey, {seal->Sealed});
        AppendRow(out, DataShaKey, {seal->DataSha256});
        // Written only when ParseRecord will look for it. A sealed header with a prize list
        // therefore has to carry this hash, or the record is refused when read back.
        if (header.Prizes && seal->PrizesSha256)
            AppendRow(out, PrizeListShaKey, {*seal->PrizesSha256});
        AppendRow(out, SecretKey, {seal->Secret});
        AppendRow(out, DigitsKey, {seal->Digits});
    }
    const std::string loaded = LocalIsoTime(header.Loaded);
    if (header.Generator)
        AppendRow(out, LoadedKey, {loaded, GeneratorKey, StateHex(*header.Generator)});
    else
        AppendRow(out, LoadedKey, {loaded});
    AppendQuoted(out, OrderColumn);
    for (const std::string_view column : {TimeColumn, LineColumn, PrizeColumn})
        AppendCell(out, column);
    // Names the columns from "field 1" up to the number shown. ParseRecord does not compare a
    // draw's width with them.
    for (int field = 1; field <= pool::ShownFields; ++field)
        AppendCell(out, std::string(FieldColumn) + std::to_string(field));
    out += '\n';
}

// The version is that of the record being written to, not always the current one: a version 1 row
// has no prize cell, and a prize given for it is dropped. ParseRecord picks the first field's
// column by the same version, so the two must agree.
void AppendDrawRow(std::string& out, int version, std::uint64_t order, std::time_t time, std::uint64_t line,
    std::string_view prize, const std::vector<std::string>& fields)
{
    AppendQuoted(out, std::to_string(order));
    AppendCell(out, LocalIsoTime(time));
    AppendCell(out, std::to_string(line));
    if (SecondVersion(version))
        AppendCell(out, prize);
    for (const std::string& field : fields)
        AppendCell(out, field);
    out += '\n';
}

void AppendVoidRow(std::string& out, std::uint64_t order, std::time_t time)
{
    // Draw 3 gives a first cell of "void 3", which cannot be taken for a draw because those start
    // with a bare number.
    AppendRow(out, std::string(VoidPrefix) + std::to_string(order), {LocalIsoTime(time)});
}

void AppendResumedRow(std::string& out, int version, std::time_t time, std::optional<std::uint64_t> generator)
{
    // ParseRecord would take such a row in a version 1 record for a draw, fail on its order number
    // and refuse the whole record.
    if (!SecondVersion(version))
        return;
    // Two cells or four, the same shapes the loaded row has, so both are read by the same code.
    if (generator)
        AppendRow(out, ResumedKey, {LocalIsoTime(time), GeneratorKey, StateHex(*generator)});
    else
        AppendRow(out, ResumedKey, {LocalIsoTime(time)});
}

} // namespace record
