// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/Errors.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace presentation {

// A backdrop picture that cannot be used; the message names the file.
class TBackdropError : public pool::TError {
public:
    using pool::TError::TError;
};

// Pictures past these are refused before they are decoded.
constexpr int LargestBackdropSide = 16384;
constexpr qint64 LargestBackdropBytes = 256LL * 1024 * 1024;

// Reads a backdrop picture, upright as the camera held it. Throws
// TBackdropError when the file cannot be read, is no picture or is too large.
QImage ReadBackdropPicture(const QString& path);

// The part of a picture that covers a stage: the largest centred rectangle of
// the stage's shape, so the picture is cropped, never stretched.
QRect CoverSource(QSize picture, QSize stage);

// A picture behind the stage, scaled to cover it. Each size is scaled from
// the original, so the picture is as sharp as the stage's pixels allow, and
// only once, however often the stage is painted at that size; the last two
// sizes are kept, the window's and the full screen's.
class TBackdrop {
public:
    void SetPicture(const QImage& original);
    bool HasPicture() const { return !original_.isNull(); }
    // The picture at `size`, in the stage's format; null without a picture.
    const QImage& Covering(QSize size);

private:
    QImage original_;
    QImage scaled_[2]; // the newest first
};

} // namespace presentation
