// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/StagePreview.h"

#include "presentation/RevealSequence.h"
#include "presentation/StageView.h"

#include <QPaintEvent>
#include <QPainter>

namespace console {

TStagePreview::TStagePreview(const presentation::StageView& stage, const presentation::TRevealSequence& sequence,
    QWidget* parent)
    : QWidget(parent), stage_(stage)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
    // Connected after the stage window's own copy, so the picture read is the one just shown.
    connect(&sequence, &presentation::TRevealSequence::Presented, this,
        [this](const QImage&, const QRect& rect) { StagePresented(rect); });
    connect(&stage, &presentation::StageView::BlankChanged, this, qOverload<>(&QWidget::update));
}

QRect TStagePreview::PictureRect() const
{
    const QSize picture = stage_.Shown().isNull() ? QSize(16, 9) : stage_.Shown().size();
    const QSize fitted = picture.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

// Only the part of the preview over the changed rectangle is painted again;
// a fade step touches a strip of the stage.
void TStagePreview::StagePresented(const QRect& rect)
{
    const QImage& shown = stage_.Shown();
    if (shown.isNull() || shown.width() == 0 || shown.height() == 0) {
        update();
        return;
    }
    const QRect target = PictureRect();
    const double sx = static_cast<double>(target.width()) / shown.width();
    const double sy = static_cast<double>(target.height()) / shown.height();
    const QRectF mapped(target.x() + rect.x() * sx, target.y() + rect.y() * sy, rect.width() * sx, rect.height() * sy);
    update(mapped.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TStagePreview::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().window());
    const QRect target = PictureRect();
    if (stage_.Blank() || stage_.Shown().isNull()) {
        painter.fillRect(target.intersected(dirty), stage_.Blank() ? Qt::black : Qt::white);
        return;
    }
    painter.setClipRect(dirty);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, stage_.Shown());
}

} // namespace console
