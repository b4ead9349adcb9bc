// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QSize>
#include <array>
#include <functional>

namespace presentation {

// Lines of a winner's card: number, department, name, top down.
constexpr int CardLines = 3;

// Where a batch of winners goes on the stage: the prize once at the top, the
// cards below it in rows, all sized in device pixels. The cards are as large
// as the stage's shape allows for their number, and no larger than reads well.
struct TGridLayout {
    int Rows = 0;
    int Columns = 0;
    QRect Prize;       // the prize's line, across the stage
    int PrizeSize = 0; // its pixel size
    QSize Card;
    int Gap = 0;       // between cards
    QPoint Origin;     // the first card's top-left
    int Frame = 1;     // the card's frame, in pixels
    int Padding = 0;   // inside the frame, around the text
    std::array<int, CardLines> LineSize {}; // pixel size of each line's font

    // Card `index` (0-based, row by row, a last short row centred).
    QRect CardRect(int index, int count) const;
    // The room line `line` of a card has: its text fits within it.
    QRect LineRect(const QRect& card, int line) const;
};

// The layout of `count` cards on a stage of `stage` device pixels shown at
// `scale` device pixels per logical pixel.
TGridLayout LayoutGrid(int count, QSize stage, double scale);

// The pixel size at which a text fits `room` pixels wide: `size`, or smaller
// for a text too wide; never cut. `width(size)` measures the text at a size.
int FitSize(int size, int room, const std::function<int(int size)>& width);

} // namespace presentation
