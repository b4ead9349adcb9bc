// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Fonts.h"

#include <QFontDatabase>
#include <cmath>
#include <cstdlib>

namespace platform {

// Converts point sizes to pixels and builds the window's font once, handing out copies of it.
int FontPixelHeight(int points, double dpi)
{
    if (points == 0)
        return DefaultFontPixelHeight;
    // The sign is dropped: -9 points at 96 dpi gives 12, as 9 does.
    return static_cast<int>(std::lround(std::abs(points) * dpi / 72.0));
}

QFont WindowFont()
{
    static const QFont font = [] {
        const QString face = QStringLiteral("ＭＳ Ｐ明朝");
        // The substitution is registered before the font is made, so its lookup already finds it.
        if (!QFontDatabase::hasFamily(face))
            QFont::insertSubstitution(face, QStringLiteral("IPAPMincho"));
        QFont windowFont(face);
        windowFont.setPixelSize(DefaultFontPixelHeight);
        return windowFont;
    }();
    return font;
}

} // namespace platform
