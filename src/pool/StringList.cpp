// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/StringList.h"

#include "pool/Errors.h"

namespace pool {

const std::string& TStringList::At(long long index) const
{
    if (index < 0 || index >= Count())
        throw TListIndexError(index);
    return items_[static_cast<std::size_t>(index)];
}

} // namespace pool
