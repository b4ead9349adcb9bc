// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EntryText.h"

#include "pool/LineSplitter.h"

#include <cstring>

namespace support {

// Copies the text into a block of its own and builds the list as from a file, giving both the
// length before the first 0x00 and the full length.
pool::TEntryList EntriesFromText(std::string_view text)
{
    pool::TByteBlock bytes(text.size());
    std::memcpy(bytes.Get(), text.data(), text.size());
    const std::size_t textSize = pool::TextBeforeNul(text).size();
    return pool::TEntryList::FromFile(pool::TFileBytes{std::move(bytes), textSize, text.size()});
}

} // namespace support
