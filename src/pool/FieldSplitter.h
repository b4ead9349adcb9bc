// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/TextEncoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace pool {

// Splits one entry into its fields: commas and blanks (0x01-0x20) separate
// them, a field opened by a double quote runs to its closing quote with
// doubled quotes standing for one. Bytes are kept unchanged.
std::vector<std::string> SplitFields(std::string_view entry, TCodePage codePage);
// Whether SplitFields finds any field in the entry, without splitting it.
bool HasFields(std::string_view entry);

} // namespace pool
