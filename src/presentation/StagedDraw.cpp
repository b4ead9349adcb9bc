// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/StagedDraw.h"

#include "platform/CodePage.h"

namespace presentation {

// The record keeps the fields as the stage shows them, in UTF-8 whatever the file's code page.
TStagedDraw::TStagedDraw(double dpi, record::TRecordOptions record)
    : session_({.Record = std::move(record), .FieldText = platform::DecodeToUtf8}),
      stage_(dpi),
      sequence_(session_, stage_, timer_)
{
    stage_.SetFont(platform::WindowFont());
}

} // namespace presentation
