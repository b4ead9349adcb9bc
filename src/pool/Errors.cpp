// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Errors.h"

namespace pool {

TListIndexError::TListIndexError(long long index)
    : TError("リストのインデックスが範囲を超えています (" + std::to_string(index) + ")")
{
}

// Concatenated, never formatted: a file name may contain '%'.
TFileOpenError::TFileOpenError(std::string_view fileName)
    : TError("ファイル " + std::string(fileName) + " は開けません")
{
}

} // namespace pool
