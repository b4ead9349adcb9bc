// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pool {

// The one kind of error the program reports to the presenter. The message is
// UTF-8 text shown exactly as it stands, so it must be complete and readable.
class TError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading or deleting outside a list.
class TListIndexError : public TError {
public:
    explicit TListIndexError(long long index);
};

// A data file that cannot be opened or read. The name is kept byte for byte.
class TFileOpenError : public TError {
public:
    explicit TFileOpenError(std::string_view fileName);
};

} // namespace pool
