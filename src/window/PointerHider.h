// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QWidget;

// Hides the mouse pointer over a widget (the stage) while switched on: it
// shows again when the mouse moves anywhere in the program, and hides after
// `delay` without movement. Menus and dialogs are windows of their own and
// keep their pointer; none is hidden while one of them is open.
class TPointerHider : public QObject {
    Q_OBJECT

public:
    explicit TPointerHider(QWidget* widget, int delay = 2000);

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hide();
    void Show();

    QPointer<QWidget> widget_;
    QTimer timer_;
    QPoint lastPosition_;
    bool enabled_ = false;
    bool hidden_ = false;
};
