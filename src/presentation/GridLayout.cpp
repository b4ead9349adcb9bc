// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace presentation {

namespace {

// Each line's size against the name's, and the height a line takes for its size.
constexpr std::array<double, CardLines> LineShare = {0.6, 0.75, 1.0};
constexpr double LineHeight = 1.3;
constexpr double PaddingShare = 0.25; // of the name's size
// A name of this many full-width characters fits its card at the name's size.
constexpr double NameChars = 6.0;
// The card's height for a name of size 1: its lines and padding.
double CardHeightPerSize()
{
    double lines = 0;
    for (const double share : LineShare)
        lines += share * LineHeight;
    return lines + 2 * PaddingShare;
}

} // namespace

QRect TGridLayout::CardRect(int index, int count) const
{
    const int row = index / std::max(Columns, 1);
    const int column = index % std::max(Columns, 1);
    // The last row, if short, is centred under the others.
    const int inRow = row == Rows - 1 ? count - row * Columns : Columns;
    const int shift = (Columns - inRow) * (Card.width() + Gap) / 2;
    return QRect(Origin.x() + shift + column * (Card.width() + Gap), Origin.y() + row * (Card.height() + Gap), Card.width(),
        Card.height());
}

QRect TGridLayout::LineRect(const QRect& card, int line) const
{
    const QRect inside = card.adjusted(Frame + Padding, Frame + Padding, -Frame - Padding, -Frame - Padding);
    int top = inside.top();
    for (int i = 0; i < line; ++i)
        top += static_cast<int>(std::lround(LineSize[static_cast<std::size_t>(i)] * LineHeight));
    const int height = static_cast<int>(std::lround(LineSize[static_cast<std::size_t>(line)] * LineHeight));
    return QRect(inside.left(), top, inside.width(), height);
}

TGridLayout LayoutGrid(int count, QSize stage, double scale)
{
    TGridLayout layout;
    count = std::max(count, 1);
    const int width = std::max(stage.width(), 1);
    const int height = std::max(stage.height(), 1);
    scale = std::max(scale, 1.0);
    layout.Frame = std::max(1, static_cast<int>(std::lround(scale)));
    const int margin = std::max(height / 40, layout.Frame * 4);
    layout.Gap = std::max(height / 100, layout.Frame * 3);
    // The prize as large as a field of the single entry's second place, less for many cards.
    layout.PrizeSize = count <= 10 ? height * 3 / 40 : height / 16;
    layout.Prize = QRect(margin, margin, width - 2 * margin, static_cast<int>(layout.PrizeSize * LineHeight));
    const int top = layout.Prize.bottom() + 1 + margin;
    const int areaWidth = width - 2 * margin;
    const int areaHeight = height - top - margin;
    // No larger than the single entry's name, so two cards do not shout.
    const double largest = 3.0 * height / 40;
    const double perSize = CardHeightPerSize();

    double best = -1;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        if (rows > 1 && (rows - 1) * columns >= count)
            continue;
        const double cardWidth = static_cast<double>(areaWidth - (columns - 1) * layout.Gap) / columns;
        const double cardHeight = static_cast<double>(areaHeight - (rows - 1) * layout.Gap) / rows;
        const double size = std::min({cardHeight / perSize, (cardWidth - 2 * layout.Frame) / (NameChars + 2 * PaddingShare), largest});
        // Ties go to fewer rows: the cards read as lines of a list.
        if (size > best + 0.01) {
            best = size;
            layout.Columns = columns;
            layout.Rows = rows;
        }
    }
    const int name = std::max(1, static_cast<int>(best));
    for (int line = 0; line < CardLines; ++line)
        layout.LineSize[static_cast<std::size_t>(line)] = std::max(1, static_cast<int>(name * LineShare[static_cast<std::size_t>(line)]));
    layout.Padding = static_cast<int>(name * PaddingShare);
    int lines = 0;
    for (const int size : layout.LineSize)
        lines += static_cast<int>(std::lround(size * LineHeight));
    // As high as the lines need; as wide as the column allows, up to a
    // card's own proportions for a few.
    const int cardHeight = lines + 2 * (layout.Padding + layout.Frame);
    const int columnWidth = (areaWidth - (layout.Columns - 1) * layout.Gap) / layout.Columns;
    const int cardWidth = std::min(columnWidth, static_cast<int>(name * (NameChars + 4)));
    layout.Card = QSize(cardWidth, cardHeight);
    const int gridWidth = layout.Columns * cardWidth + (layout.Columns - 1) * layout.Gap;
    const int gridHeight = layout.Rows * cardHeight + (layout.Rows - 1) * layout.Gap;
    layout.Origin = QPoint(margin + (areaWidth - gridWidth) / 2, top + std::max(0, (areaHeight - gridHeight) / 2));
    return layout;
}

int FitSize(int size, int room, const std::function<int(int size)>& width)
{
    size = std::max(size, 1);
    int measured = width(size);
    while (measured > room && size > 1) {
        // Text widths follow the size nearly in proportion; the loop takes up the rest.
        const int smaller = static_cast<int>(static_cast<long long>(size) * room / std::max(measured, 1));
        size = std::clamp(smaller, 1, size - 1);
        measured = width(size);
    }
    return size;
}

} // namespace presentation
