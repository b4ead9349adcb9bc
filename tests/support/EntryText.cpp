// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EntryText.h"

#include "pool/LineSplitter.h"

#include <cstring>
#include <memory>

namespace support {

pool::TEntryList EntriesFromText(std::string_view text)
{
    auto bytes = std::make_unique_for_overwrite<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    const std::size_t textSize = pool::TextBeforeNul(text).size();
    return pool::TEntryList::FromFile(pool::TFileBytes{std::move(bytes), textSize, text.size()});
}

} // namespace support
