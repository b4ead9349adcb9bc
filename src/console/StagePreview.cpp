// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/StagePreview.h"

#include "presentation/RevealSequence.h"
#include "presentation/AudienceView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

namespace console {

TStagePreview::TStagePreview(const presentation::TAudienceView& view, const presentation::TRevealSequence& sequence,
    QWidget* parent)
    : QWidget(parent), view_(view)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
    // Connected after the stage window's own copy, so the picture read is the one just shown.
    connect(&sequence, &presentation::TRevealSequence::Presented, this,
        [this](const QImage&, const QRect& rect) { StagePresented(rect); });
    connect(&view, &presentation::TAudienceView::BlankChanged, this, qOverload<>(&QWidget::update));
    catchUp_ = new QTimer(this);
    catchUp_->setSingleShot(true);
    catchUp_->setInterval(150);
    connect(catchUp_, &QTimer::timeout, this, &TStagePreview::Flush);
}

QRect TStagePreview::PictureRect() const
{
    const QSize picture = view_.Shown().isNull() ? QSize(16, 9) : view_.Shown().size();
    const QSize fitted = picture.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

// Only the part of the preview over the changed rectangle is painted again;
// a fade step touches a strip of the stage. A fade changes the same strip ten
// times over, and the small copy needs only every other step: the one left
// out goes with the next, or shortly after the last.
void TStagePreview::StagePresented(const QRect& rect)
{
    const QImage& shown = view_.Shown();
    if (shown.isNull() || shown.width() == 0 || shown.height() == 0) {
        update();
        return;
    }
    const QRect target = PictureRect();
    const double sx = static_cast<double>(target.width()) / shown.width();
    const double sy = static_cast<double>(target.height()) / shown.height();
    const QRectF mapped(target.x() + rect.x() * sx, target.y() + rect.y() * sy, rect.width() * sx, rect.height() * sy);
    pending_ |= mapped.toAlignedRect().adjusted(-1, -1, 1, 1);
    if (rect != shown.rect() && !skipped_) {
        skipped_ = true;
        catchUp_->start();
        return;
    }
    Flush();
}

void TStagePreview::Flush()
{
    catchUp_->stop();
    skipped_ = false;
    update(pending_);
    pending_ = QRect();
}

void TStagePreview::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect target = PictureRect();
    const QRect dirty = event->rect();
    // Around the picture only: under it every pixel is painted anyway.
    for (const QRect& rect : QRegion(dirty).subtracted(target))
        painter.fillRect(rect, palette().window());
    const QRect area = dirty.intersected(target);
    if (area.isEmpty())
        return;
    const QImage& shown = view_.Shown();
    if (view_.Blank() || shown.isNull()) {
        painter.fillRect(area, view_.Blank() ? Qt::black : Qt::white);
        return;
    }
    // Just the part of the stage under the dirty area: a fade step repaints a
    // strip, and scaling the whole picture through a clip costs far more.
    const double sx = static_cast<double>(shown.width()) / target.width();
    const double sy = static_cast<double>(shown.height()) / target.height();
    const QRectF source((area.x() - target.x()) * sx, (area.y() - target.y()) * sy, area.width() * sx,
        area.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area), shown, source);
}

} // namespace console
