// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Messages.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace pool {

// The one kind of error the program reports to the presenter. It carries what
// went wrong as a message value, which the window words in the presenter's
// language; what() is its Japanese text, complete and readable.
class TError : public std::runtime_error {
public:
    explicit TError(TMessage message);
    const TMessage& Message() const { return message_; }

private:
    TMessage message_;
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
