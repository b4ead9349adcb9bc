// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/WordAction.h"

#include <algorithm>

namespace presentation {

TFieldLayout LayoutField(int step, int height)
{
    // Sizes and tops scale with this unit: height 1080 gives 54, so the last field is 108 points
    // at top 648.
    const int base = height / 20;
    switch (step) {
    case 0:
        return {base, base, false, 0x000000, 100};
    case 1:
        return {3 * base / 2, 3 * base, true, 0x000000, 100};
    case 2:
        return {3 * base / 2, 6 * base, true, 0x000000, 100};
    default:
        return {2 * base, 12 * base, true, 0x0000FF, 250};
    }
}

int LeftEdge(const TFieldLayout& layout, int stageWidth, int textWidth)
{
    // Negative for text wider than the stage: 1000 on 800 starts at -100, losing as much on each
    // side.
    if (layout.Centred)
        return (stageWidth - textWidth) / 2;
    return stageWidth / 4 - textWidth;
}

QRgb FadeColor(std::uint32_t color, int fade)
{
    // Reaches the target exactly at FadeSteps; 0x0000FF at fade 5 gives 128, 128, 255.
    const auto channel = [fade](std::uint32_t c) { return 255 - fade * (255 - static_cast<int>(c & 0xFF)) / FadeSteps; };
    return qRgb(channel(color >> 16), channel(color >> 8), channel(color));
}

TFadeLook FadeLook(std::uint32_t color, int fade, bool overPicture)
{
    if (!overPicture)
        return {FadeColor(color, fade), 255};
    const QRgb target = qRgb((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
    return {target, 255 * fade / FadeSteps};
}

QRgb OutlineColor(std::uint32_t color)
{
    // Rec. 601 luma, the lightness the eye gives each channel.
    const int luma = (299 * static_cast<int>((color >> 16) & 0xFF) + 587 * static_cast<int>((color >> 8) & 0xFF) +
        114 * static_cast<int>(color & 0xFF)) / 1000;
    // Pure blue comes to a luma of 29, so its outline is white.
    return luma < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

int OutlineWidth(int pixelSize)
{
    // Rounds pixelSize / 24 to the nearest whole: 35 gives 1, 36 gives 2.
    return std::max(1, (pixelSize + 12) / 24);
}

} // namespace presentation
