// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/StagedDraw.h"

#include "platform/CodePage.h"

namespace presentation {

TStagedDraw::TStagedDraw(double dpi) : stage_(dpi), sequence_(session_, stage_, timer_)
{
    // The record keeps the fields as the stage shows them, in UTF-8 whatever the file's code page.
    session_.FieldText = [](std::string_view bytes, pool::TCodePage codePage) { return platform::ToUtf8(bytes, codePage); };
    stage_.SetFont(platform::WindowFont());
}

} // namespace presentation
