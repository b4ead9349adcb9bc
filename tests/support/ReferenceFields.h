// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/TextEncoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace support {

// The field rules worked out a character at a time, apart from the
// program's splitter, which skips ahead many bytes at a time.
std::vector<std::string> ReferenceFields(std::string_view entry, pool::TCodePage codePage);

} // namespace support
