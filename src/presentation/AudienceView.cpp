// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/AudienceView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace presentation {

// Keeps the last presented picture in device pixels and paints it scaled to logical ones. Present
// updates that picture and only schedules a repaint; paintEvent later draws it, or black while
// blanked. Size changes go out through Resized, from resizeEvent or event, with told_ remembering
// what was last announced.
TAudienceView::TAudienceView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

QSize TAudienceView::DeviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
}

void TAudienceView::Present(const QImage& stage, const QRect& rect)
{
    if (stage.isNull() || front_.size() != stage.size() || rect == stage.rect()) {
        // Shared, not copied: the stage copies itself on its next change.
        front_ = stage;
        update();
        return;
    }
    const QRect area = rect.intersected(stage.rect());
    if (area.isEmpty())
        return;
    // Equal pointers mean both images still share one buffer, so there is nothing to copy.
    // Otherwise only the changed rows' span is copied, at four bytes a pixel.
    if (front_.constBits() != stage.constBits()) {
        const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(front_.scanLine(y) + area.left() * 4, stage.constScanLine(y) + area.left() * 4, bytes);
    }
    const qreal ratio = devicePixelRatioF();
    const QRectF logical(area.x() / ratio, area.y() / ratio, area.width() / ratio, area.height() / ratio);
    // Rounds outward so partly touched logical pixels are repainted too: at ratio 1.5, device
    // columns 10 to 19 become logical 6 to 13.
    update(logical.toAlignedRect());
}

void TAudienceView::SetBlank(bool blank)
{
    if (blank == blank_)
        return;
    blank_ = blank;
    update();
    emit BlankChanged(blank_);
}

void TAudienceView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (blank_) {
        painter.fillRect(dirty, Qt::black);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QRectF picture(0, 0, front_.width() / ratio, front_.height() / ratio);
    // Qt does not clear an opaque widget first, so whatever the picture leaves uncovered must be
    // filled here.
    if (!picture.contains(QRectF(dirty)))
        painter.fillRect(dirty, Qt::white);
    if (!front_.isNull()) {
        painter.setClipRect(dirty);
        painter.drawImage(picture, front_);
    }
}

void TAudienceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    told_ = DeviceSize();
    emit Resized(told_);
}

// Moved to a screen of another scale, the client area keeps its size in
// logical pixels and gets no resize; its device pixels change all the same.
bool TAudienceView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The base class runs first; comparing with told_ keeps a size already announced from being
    // sent again.
    if (event->type() == QEvent::ScreenChangeInternal && isVisible() && DeviceSize() != told_) {
        told_ = DeviceSize();
        emit Resized(told_);
    }
    return handled;
}

} // namespace presentation
