// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string_view>

namespace pool {

// How a data file's bytes are read as characters. Files that are valid UTF-8
// throughout are UTF-8; anything else is taken as CP932 (Shift-JIS).
enum class TCodePage { Cp932, Utf8 };

// UTF-8's byte-order mark: a text may open with it, and decoding drops it.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsValidUtf8(std::string_view bytes);
TCodePage DetectCodePage(std::string_view bytes);

// Checks a text for UTF-8 as it arrives, many bytes at a time, so a loader
// can check each piece of a file while it is still in the cache. Each call
// gets the whole text so far; the text may move between calls.
class TUtf8Check {
public:
    // Checks what has arrived since the last call, up to a whole number of
    // blocks; the rest waits for more text or for Finish.
    void Feed(std::string_view text);
    // Checks the rest of the text: whether all of it is valid UTF-8.
    bool Finish(std::string_view text);

private:
    std::size_t checked_ = 0;
    bool failed_ = false;
};

// The first byte of a two-byte CP932 character.
constexpr bool IsCp932Lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Bytes taken by the character starting at bytes[pos]: a CP932 lead byte
// takes the next byte with it, never past the end and never a 0x00, which
// ends the text.
inline std::size_t CharLength(std::string_view bytes, std::size_t pos, TCodePage codePage)
{
    return codePage == TCodePage::Cp932 && pos + 1 < bytes.size() && bytes[pos + 1] != '\0'
            && IsCp932Lead(static_cast<unsigned char>(bytes[pos]))
        ? 2
        : 1;
}

} // namespace pool
