// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Errors.h"

namespace pool {

ListIndexError::ListIndexError(long long index)
    : Error("リストのインデックスが範囲を超えています (" + std::to_string(index) + ")")
{
}

// Concatenated, never formatted: a file name may contain '%'.
FileOpenError::FileOpenError(std::string_view fileName)
    : Error("ファイル " + std::string(fileName) + " は開けません")
{
}

} // namespace pool
