// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

// Where one field lies in its entry.
struct TFieldSpan {
    std::size_t Start = 0;
    std::size_t Length = 0;
    // A quoted field with doubled quotes inside, each standing for one: its
    // text is not the span's bytes as they stand.
    bool Doubled = false;
};

// Walks an entry's fields one at a time, copying nothing: commas and blanks
// (0x01-0x20) separate them, a field opened by a double quote runs to its
// closing quote with doubled quotes standing for one. The entry is passed to
// each call, so the bytes may be moved between calls.
class TFieldCursor {
public:
    // The next field; false once there is none.
    bool Next(std::string_view entry, TCodePage codePage, TFieldSpan& field);
    // The text of a field: its bytes, each doubled quote read as one.
    static std::string Text(std::string_view entry, const TFieldSpan& field, TCodePage codePage);

private:
    void SkipBlanks(std::string_view entry);

    std::size_t pos_ = 0;
    bool started_ = false;
    bool emptyPending_ = false; // the entry ends in a comma: one empty field is still to come
};

// The number of fields SplitFields would give, copying nothing.
long long CountFields(std::string_view entry, TCodePage codePage);

// Splits one entry into all of its fields. Bytes are kept unchanged.
std::vector<std::string> SplitFields(std::string_view entry, TCodePage codePage);
// Whether SplitFields finds any field in the entry, without splitting it.
bool HasFields(std::string_view entry);

} // namespace pool
