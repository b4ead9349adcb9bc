// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/TextEncoding.h"

#include <QFont>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace presentation {

class TCharAdvances; // the advances of single characters in one font and size

// A field laid out on the stage: the part of it that can show there, and
// where that part starts.
struct TPlacedText {
    int X = 0;              // the left edge of Shown, in device pixels
    std::string_view Bytes; // the field's bytes that are shown
    QString Shown;          // those bytes decoded
};

// Measures text and lays fields out on the stage, in any font sized in
// pixels. A short text is measured by Qt whole. A longer one is measured by
// adding up the advances of its characters, each measured once per font and
// size, and only the part of a field that can reach the stage is decoded and
// laid out: a field of megabytes costs one walk over its characters, and Qt
// never shapes more than can show. Keeps the advances of the last few sizes.
class TTextLayout {
public:
    TTextLayout();
    TTextLayout(TTextLayout&&) noexcept;
    TTextLayout& operator=(TTextLayout&&) noexcept;
    ~TTextLayout();

    // Advance width of the whole text in `font`.
    int Width(const QFont& font, const QString& text);
    // The same for a field's bytes, decoded in their code page.
    int Width(const QFont& font, std::string_view bytes, pool::TCodePage codePage);
    // Lays out a field's bytes in `font` on a stage `stageWidth` wide,
    // `leftEdge` saying where a text of a given width starts. The part shown
    // holds no more characters than a short text, and reaches across the
    // stage where the field does.
    TPlacedText PlaceText(const QFont& font, int stageWidth, std::string_view bytes, pool::TCodePage codePage,
        const std::function<int(int width)>& leftEdge);

private:
    TCharAdvances& Advances(const QFont& font);

    // By pixel size, for one family; the stage uses a few sizes in turn.
    std::map<int, std::unique_ptr<TCharAdvances>> advances_;
    QString family_;
};

} // namespace presentation
