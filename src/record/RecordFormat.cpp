// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordFormat.h"

#include <cstdio>

namespace record {

void AppendQuoted(std::string& out, std::string_view cell)
{
    out.reserve(out.size() + cell.size() + 2);
    out += '"';
    // Whole runs between quotes at a time: a field can be megabytes long.
    for (std::size_t quote; (quote = cell.find('"')) != std::string_view::npos; cell.remove_prefix(quote + 1)) {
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
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string FileStamp(std::time_t time)
{
    std::tm local {};
    ::localtime_r(&time, &local);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string StateHex(std::uint64_t state)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(state));
    return text;
}

bool ParseStateHex(std::string_view text, std::uint64_t& state)
{
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return false;
    state = 0;
    for (const char c : text)
        state = state << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return true;
}

bool SplitCsvRows(std::string_view text, std::vector<TCsvRow>& rows)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        TCsvRow row;
        std::string cell;
        bool ended = false;
        while (!ended) {
            cell.clear();
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                for (;;) {
                    if (pos >= text.size())
                        return true; // cut off inside quotes
                    const char c = text[pos++];
                    if (c == '\0')
                        return false;
                    if (c == '"') {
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
                ended = true;
            } else if (next == '\r' && pos < text.size() && text[pos] == '\n') {
                ++pos;
                row.Cells.push_back(cell);
                ended = true;
            } else {
                return false;
            }
        }
        row.End = pos;
        rows.push_back(std::move(row));
    }
    return true;
}

} // namespace record
