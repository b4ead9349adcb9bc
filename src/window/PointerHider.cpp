// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PointerHider.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

TPointerHider::TPointerHider(QWidget* widget, int delay)
    : QObject(widget), widget_(widget)
{
    timer_.setSingleShot(true);
    timer_.setInterval(delay);
    connect(&timer_, &QTimer::timeout, this, &TPointerHider::Hide);
}

void TPointerHider::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled) {
        lastPosition_ = QCursor::pos();
        qApp->installEventFilter(this);
        Hide();
    } else {
        qApp->removeEventFilter(this);
        timer_.stop();
        Show();
    }
}

bool TPointerHider::eventFilter(QObject* watched, QEvent* event)
{
    // Moves the window system makes up (a window appearing or changing its
    // cursor under a still mouse) come at the same place: only a real move
    // shows the pointer.
    if (event->type() == QEvent::MouseMove) {
        const QPoint position = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (position != lastPosition_) {
            lastPosition_ = position;
            Show();
            timer_.start();
        }
    } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
        // A menu or box opening over the stage brings the pointer with it.
        const auto* shown = static_cast<QWidget*>(watched);
        if (shown->isWindow() && widget_ != nullptr && shown != widget_->window()) {
            Show();
            timer_.start();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TPointerHider::Hide()
{
    if (!enabled_ || widget_ == nullptr)
        return;
    // A menu or box open: its pointer stays, and the stage's comes back under it.
    if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) {
        timer_.start();
        return;
    }
    widget_->setCursor(Qt::BlankCursor);
    hidden_ = true;
}

void TPointerHider::Show()
{
    if (!hidden_ || widget_ == nullptr)
        return;
    widget_->unsetCursor();
    hidden_ = false;
}
