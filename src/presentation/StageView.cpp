/*
 * Holds a private copy of the stage picture and paints the widget from that copy alone. Present
 * refreshes the copy, whole or by rectangle, and asks Qt to repaint the matching area; paintEvent
 * then draws it over white.
 */
#include "presentation/StageView.h"

#include "platform/ErrorHandler.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace presentation {

StageView::StageView(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer erases before a paint, so paintEvent has to cover every dirty pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

QSize StageView::DeviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
}

void StageView::Present(const QImage& stage, const QRect& rect)
{
    const qreal ratio = devicePixelRatioF();
    if (stage.isNull()) {
        front_ = QImage();
        update();
        return;
    }
    if (front_.size() != stage.size() || front_.format() != stage.format()) {
        front_ = stage.copy();
        front_.setDevicePixelRatio(ratio);
        update();
        return;
    }
    const QRect area = rect.intersected(stage.rect());
    if (area.isEmpty())
        return;
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
    // Four bytes a pixel; size and format match by now, so one offset fits both images.
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(front_.scanLine(y) + area.left() * 4, stage.constScanLine(y) + area.left() * 4, bytes);
    // update() takes logical units, rounded outward here: device x 10 to 20 at ratio 1.5 repaints
    // 6 to 14.
    const QRectF logical(area.x() / ratio, area.y() / ratio, area.width() / ratio, area.height() / ratio);
    update(logical.toAlignedRect());
}

void StageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, Qt::white);
    if (!front_.isNull()) {
        painter.setClipRect(dirty);
        painter.drawImage(QPoint(0, 0), front_);
    }
}

void StageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        platform::RunHandler(OnResize);
}

} // namespace presentation
