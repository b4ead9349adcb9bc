// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string_view>

namespace support {

// UTF-8 as the standard defines it, by decoding each code point: no overlong
// forms, no surrogates, nothing above U+10FFFF.
inline bool ReferenceUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int length;
        std::uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            cp = b & 0x07;
        } else {
            // A continuation byte (0x80 to 0xBF) in first place, or 0xF8 and up, starts no
            // sequence.
            return false;
        }
        // Must come before the loop, which would otherwise read past the end of a sequence cut
        // short.
        if (i + static_cast<std::size_t>(length) > bytes.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: 0xC3 0xA9 gives 0x03 shifted up by six, then
            // 0x29, which is 0xE9.
            cp = (cp << 6) | (t & 0x3F);
        }
        // The least code point that needs each length, indexed by length: 0xC0 0x80 decodes to 0,
        // below 0x80, so it is refused as overlong.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

} // namespace support
