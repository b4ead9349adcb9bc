// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/Backdrop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace presentation {

namespace {

// The path goes in front of `more`, so a too-large picture's message holds path, width, height in
// that order.
pool::TMessage Refused(pool::TMessageKind kind, const QString& path, std::vector<std::string> more = {})
{
    more.insert(more.begin(), QDir::toNativeSeparators(path).toStdString());
    return {kind, std::move(more)};
}

// Transparent parts of a picture show the white of the plain stage.
QImage OnWhite(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    // Null when the pixels cannot be allocated; ReadBackdropPicture reports that as
    // BackdropTooLargeToHold.
    QImage flat(picture.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

} // namespace

QImage ReadBackdropPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TBackdropError(Refused(pool::TMessageKind::BackdropCannotOpen, path));
    // The contents decide, not the name: a PNG saved as .jpg is still a PNG.
    QImageReader reader(&file);
    // Applies the orientation stored in the file when read() decodes; the size() checked before
    // that is still the unturned one.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throw TBackdropError(Refused(pool::TMessageKind::BackdropNotAPicture, path));
    const QSize size = reader.size();
    // Widened to 64 bits before multiplying, at 4 bytes a pixel: 16384 x 4096 is exactly the limit
    // and passes, one row more is refused.
    if (size.width() > LargestBackdropSide || size.height() > LargestBackdropSide ||
        static_cast<qint64>(size.width()) * size.height() * 4 > LargestBackdropBytes)
        throw TBackdropError(Refused(pool::TMessageKind::BackdropTooLarge, path,
            {std::to_string(size.width()), std::to_string(size.height())}));
    const QImage picture = reader.read();
    // The sides are checked again because a format may not give its size up front: size() is then
    // -1 x -1, which passes the test above.
    if (picture.isNull() || picture.width() > LargestBackdropSide || picture.height() > LargestBackdropSide)
        throw TBackdropError(Refused(pool::TMessageKind::BackdropNotAPicture, path));
    QImage flat = OnWhite(picture);
    if (flat.isNull())
        throw TBackdropError(Refused(pool::TMessageKind::BackdropTooLargeToHold, path));
    return flat;
}

QRect CoverSource(QSize picture, QSize stage)
{
    // Also keeps the divisions below from dividing by zero.
    if (picture.isEmpty() || stage.isEmpty())
        return QRect();
    // Compared as products, so no rounding decides which side is cut.
    const qint64 wide = static_cast<qint64>(picture.width()) * stage.height();
    const qint64 tall = static_cast<qint64>(picture.height()) * stage.width();
    if (wide > tall) {
        // Adding half the divisor rounds to the nearest pixel; at least one column is kept for a
        // very narrow stage.
        const int width = std::max(1, static_cast<int>((tall + stage.height() / 2) / stage.height()));
        return QRect((picture.width() - width) / 2, 0, width, picture.height());
    }
    // A 4000 x 3000 picture on a 1920 x 1080 stage gives wide 4320000 and tall 5760000, so height
    // is 2250 and 375 rows go at the top. Equal shapes also come here and keep the full height.
    const int height = std::max(1, static_cast<int>((wide + stage.width() / 2) / stage.width()));
    return QRect(0, (picture.height() - height) / 2, picture.width(), height);
}

void TBackdrop::SetPicture(const QImage& original)
{
    // Covering relies on this format's 4 bytes a pixel; a null picture removes the backdrop.
    original_ = original.isNull() ? original : original.convertToFormat(QImage::Format_RGB32);
    scaled_[0] = scaled_[1] = QImage();
}

// The reference is to a cache slot, which a later call or SetPicture may change.
const QImage& TBackdrop::Covering(QSize size)
{
    static const QImage none;
    if (original_.isNull() || size.isEmpty())
        return none;
    // A hit in the second slot moves to the front, so switching between two sizes scales nothing
    // again.
    if (scaled_[1].size() == size)
        std::swap(scaled_[0], scaled_[1]);
    if (scaled_[0].size() != size) {
        // The part is read in place: a copy of a large photograph would cost
        // as much again as the scaling.
        const QRect source = CoverSource(original_.size(), size);
        // Starts at the crop's first pixel; the original's bytesPerLine steps over the columns
        // left out.
        const QImage part(original_.constScanLine(source.top()) + static_cast<qsizetype>(source.left()) * 4,
            source.width(), source.height(), original_.bytesPerLine(), QImage::Format_RGB32);
        scaled_[1] = std::move(scaled_[0]);
        scaled_[0] = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    }
    return scaled_[0].isNull() ? none : scaled_[0];
}

} // namespace presentation
