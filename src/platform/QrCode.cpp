// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/QrCode.h"

#include <memory>
#include <qrencode.h>

namespace platform {

// Has libqrencode encode the text, then copies its modules into a white image, shifted by the
// margin.
QImage QrCode(const std::string& text)
{
    // Version 0 lets the library pick the smallest size that fits.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    constexpr int Quiet = 4;
    const int side = code->width + 2 * Quiet;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    // Only the lowest bit of a module's byte is its colour; the others are flags.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + Quiet, y + Quiet, qRgb(0, 0, 0));
    return image;
}

} // namespace platform
