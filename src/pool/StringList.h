// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace pool {

// An ordered list of byte strings that keeps duplicates and reports reads
// outside it as TListIndexError.
class TStringList {
public:
    long long Count() const { return static_cast<long long>(items_.size()); }
    const std::string& At(long long index) const;
    void Clear() { items_.clear(); }
    void Assign(std::vector<std::string> items) { items_ = std::move(items); }

private:
    std::vector<std::string> items_;
};

} // namespace pool
