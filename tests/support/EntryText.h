// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/EntryList.h"

#include <string_view>

namespace support {

// A list of entries from bytes given inline, cut at the first 0x00 as a
// data file's are.
pool::TEntryList EntriesFromText(std::string_view text);

} // namespace support
