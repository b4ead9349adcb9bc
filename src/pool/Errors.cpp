// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Errors.h"

namespace pool {

// Each error is built from a message value: the base class is initialised first, so Text() is read
// before the message is moved into message_.
TError::TError(TMessage message) : std::runtime_error(message.Text()), message_(std::move(message))
{
}

TListIndexError::TListIndexError(long long index)
    : TError({TMessageKind::ListIndexOutOfRange, {std::to_string(index)}})
{
}

TFileOpenError::TFileOpenError(std::string_view fileName)
    : TError({TMessageKind::FileCannotOpen, {std::string(fileName)}})
{
}

} // namespace pool
