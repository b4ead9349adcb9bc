// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/TextEncoding.h"

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Shows a data file's bytes as text in the file's code page.
QString DecodeBytes(std::string_view bytes, pool::TCodePage codePage);

// The same text as UTF-8, as the record keeps what the stage shows: byte for
// byte what DecodeBytes(...).toStdString() gives. A long text goes through in
// pieces, into memory on huge pages: a field of megabytes then costs no more
// than its conversion.
std::string DecodeToUtf8(std::string_view bytes, pool::TCodePage codePage);

} // namespace platform
