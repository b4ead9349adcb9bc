// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/GlyphCoverage.h"

#include "platform/Errors.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace platform {

namespace {

// Squared distances along one line to the nearest point whose value is 0,
// given squared distances `f` across it (Felzenszwalb and Huttenlocher's
// lower envelope of parabolas). `v` and `z` are scratch of n and n + 1.
void DistanceLine(const float* f, float* d, int n, int* v, float* z)
{
    constexpr float Far = 1e20f;
    const auto meet = [f](int q, int p) {
        return ((f[q] + static_cast<float>(q) * q) - (f[p] + static_cast<float>(p) * p)) / (2.0f * (q - p));
    };
    int k = 0;
    v[0] = 0;
    z[0] = -Far;
    z[1] = Far;
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[k]);
        while (s <= z[k])
            s = meet(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = Far;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q))
            ++k;
        const float dq = static_cast<float>(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

} // namespace

// Worked out from the glyphs' own coverage by each pixel's distance to them.
// (A path of the glyphs stroked by Qt came out a little different after other
// sizes had been drawn, so a field drawn again did not match itself.)
QImage OutlineCoverage(const QImage& glyphs, int width)
{
    const int w = glyphs.width();
    const int h = glyphs.height();
    constexpr float Far = 1e20f;
    std::vector<float> squared(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* a = glyphs.constScanLine(y);
        for (int x = 0; x < w; ++x)
            squared[static_cast<std::size_t>(y) * w + x] = a[x] >= 128 ? 0.0f : Far;
    }
    const int longest = std::max(w, h);
    std::vector<float> f(longest), d(longest), z(longest + 1);
    std::vector<int> v(longest);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[y] = squared[static_cast<std::size_t>(y) * w + x];
        DistanceLine(f.data(), d.data(), h, v.data(), z.data());
        for (int y = 0; y < h; ++y)
            squared[static_cast<std::size_t>(y) * w + x] = d[y];
    }
    QImage mask(glyphs.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        throw TResourceError();
    const float edge = static_cast<float>(width) + 1.0f;
    for (int y = 0; y < h; ++y) {
        DistanceLine(&squared[static_cast<std::size_t>(y) * w], d.data(), w, v.data(), z.data());
        const uchar* a = glyphs.constScanLine(y);
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const float cover = std::clamp(edge - std::sqrt(d[x]), 0.0f, 1.0f);
            out[x] = std::max(a[x], static_cast<uchar>(std::lround(cover * 255.0f)));
        }
    }
    return mask;
}

TGlyphCoverage RenderGlyphs(const QFont& font, const QString& text, QPoint origin, int ring, const QRect& bounds)
{
    TGlyphCoverage coverage;
    const QFontMetrics metrics(font);
    coverage.Cell = QRect(origin.x() - ring, origin.y() - ring, metrics.horizontalAdvance(text) + 2 * ring,
        metrics.height() + 2 * ring).intersected(bounds);
    if (coverage.Cell.isEmpty())
        return coverage;

    QImage glyphs(coverage.Cell.size(), QImage::Format_ARGB32_Premultiplied);
    if (glyphs.isNull())
        throw TResourceError();
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(origin.x() - coverage.Cell.left(), origin.y() - coverage.Cell.top() + metrics.ascent()), text);
    }
    coverage.Glyphs = glyphs.convertToFormat(QImage::Format_Alpha8);
    if (ring > 0)
        coverage.Outline = OutlineCoverage(coverage.Glyphs, ring);
    return coverage;
}

} // namespace platform
