// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/FieldSplitter.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pool {

namespace {

bool IsEnd(std::string_view entry, std::size_t pos)
{
    return pos >= entry.size() || entry[pos] == '\0';
}

// A byte that may end a field: in an unquoted field a blank, a comma or the
// 0x00 that ends the entry; in a quoted one a quote or that 0x00.
bool MayEnd(unsigned char b, bool quoted)
{
    return quoted ? (b == '"' || b == 0) : (b <= 0x20 || b == ',');
}

// The first byte at or after `from` that may end a field, sixteen bytes a
// step: a long field is crossed at the speed of memory.
std::size_t FindCandidate(std::string_view entry, std::size_t from, bool quoted)
{
    const auto* p = reinterpret_cast<const unsigned char*>(entry.data());
    const std::size_t n = entry.size();
    std::size_t pos = from;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i blank = _mm_set1_epi8(0x20);
    const __m128i zero = _mm_setzero_si128();
    for (; n - pos >= 16; pos += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        const __m128i hits = quoted
            ? _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, zero))
            : _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(chunk, blank), chunk), _mm_cmpeq_epi8(chunk, comma));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return pos + static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; pos < n; ++pos)
        if (MayEnd(p[pos], quoted))
            return pos;
    return n;
}

// The first byte from `from` on that ends a field, or the entry's size.
// `boundary` is where a character is known to start, at or before `from`. In
// CP932 a lead byte takes the next byte with it whatever it is (but 0x00), so
// a candidate right after a lead byte counts only if that lead byte is the
// second byte of a character before it: in a run of lead bytes the
// characters pair them off from the start of the run, which is a character's
// start because the byte before it cannot be a lead.
std::size_t FindEnd(std::string_view entry, std::size_t boundary, std::size_t from, bool quoted, TCodePage codePage)
{
    const auto* p = reinterpret_cast<const unsigned char*>(entry.data());
    for (;;) {
        const std::size_t candidate = FindCandidate(entry, from, quoted);
        if (codePage != TCodePage::Cp932 || candidate >= entry.size() || p[candidate] == 0)
            return candidate;
        std::size_t leads = 0;
        while (candidate - leads > boundary && IsCp932Lead(p[candidate - leads - 1]))
            ++leads;
        if (leads % 2 == 0)
            return candidate;
        // Taken as the second byte of a character: a character starts after it.
        boundary = from = candidate + 1;
    }
}

} // namespace

void TFieldCursor::SkipBlanks(std::string_view entry)
{
    while (pos_ < entry.size() && static_cast<unsigned char>(entry[pos_]) >= 0x01
           && static_cast<unsigned char>(entry[pos_]) <= 0x20)
        ++pos_;
}

bool TFieldCursor::Next(std::string_view entry, TCodePage codePage, TFieldSpan& field)
{
    if (!started_) {
        SkipBlanks(entry);
        started_ = true;
    }
    if (emptyPending_) {
        emptyPending_ = false;
        field = TFieldSpan{pos_, 0, false};
        return true;
    }
    if (IsEnd(entry, pos_))
        return false;
    if (entry[pos_] == '"') {
        field = TFieldSpan{pos_ + 1, 0, false};
        std::size_t at = pos_ + 1;
        for (;;) {
            at = FindEnd(entry, at, at, true, codePage);
            if (IsEnd(entry, at) || IsEnd(entry, at + 1) || entry[at + 1] != '"') {
                field.Length = at - field.Start;
                pos_ = IsEnd(entry, at) ? at : at + 1; // past the closing quote
                break;
            }
            field.Doubled = true;
            at += 2;
        }
    } else {
        const std::size_t end = FindEnd(entry, pos_, pos_, false, codePage);
        field = TFieldSpan{pos_, end - pos_, false};
        pos_ = end;
    }
    SkipBlanks(entry);
    if (!IsEnd(entry, pos_) && entry[pos_] == ',') {
        emptyPending_ = IsEnd(entry, pos_ + 1);
        ++pos_;
        SkipBlanks(entry);
    }
    return true;
}

std::string TFieldCursor::Text(std::string_view entry, const TFieldSpan& field, TCodePage codePage)
{
    const std::string_view bytes = entry.substr(field.Start, field.Length);
    if (!field.Doubled)
        return std::string(bytes);
    // Every quote left inside the span opens a doubled pair.
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0;;) {
        const std::size_t quote = FindEnd(bytes, at, at, true, codePage);
        text.append(bytes.substr(at, quote - at));
        if (quote >= bytes.size())
            return text;
        text += '"';
        at = quote + 2;
    }
}

long long CountFields(std::string_view entry, TCodePage codePage)
{
    // The cursor's rules in one pass that keeps nothing: a field starts at a
    // byte that is neither blank nor comma after a separator, at a comma that
    // follows a comma (or nothing), and after a comma that ends the entry.
    const auto* p = reinterpret_cast<const unsigned char*>(entry.data());
    const std::size_t n = entry.size();
    long long count = 0;
    bool inField = false;
    bool afterComma = true; // no field since the last comma, or the start
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b == 0)
            break;
        if (b <= 0x20) {
            inField = false;
            ++i;
        } else if (b == ',') {
            count += afterComma ? 1 : 0;
            count += IsEnd(entry, i + 1) ? 1 : 0;
            afterComma = true;
            inField = false;
            ++i;
        } else if (b == '"' && !inField) {
            ++count;
            afterComma = false;
            std::size_t at = i + 1;
            for (;;) {
                at = FindEnd(entry, at, at, true, codePage);
                if (IsEnd(entry, at) || IsEnd(entry, at + 1) || entry[at + 1] != '"')
                    break;
                at += 2;
            }
            i = IsEnd(entry, at) ? at : at + 1;
        } else {
            if (!inField) {
                ++count;
                afterComma = false;
                inField = true;
            }
            i += CharLength(entry, i, codePage);
        }
    }
    return count;
}

bool HasFields(std::string_view entry)
{
    // Blanks are single bytes in either code page; whatever follows them
    // starts a field.
    std::size_t pos = 0;
    while (pos < entry.size() && static_cast<unsigned char>(entry[pos]) >= 0x01 && static_cast<unsigned char>(entry[pos]) <= 0x20)
        ++pos;
    return !IsEnd(entry, pos);
}

std::vector<std::string> SplitFields(std::string_view entry, TCodePage codePage)
{
    std::vector<std::string> fields;
    TFieldCursor cursor;
    TFieldSpan field;
    while (cursor.Next(entry, codePage, field))
        fields.push_back(TFieldCursor::Text(entry, field, codePage));
    return fields;
}

} // namespace pool
