// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

namespace presentation {

// The window's client area. It shows the last picture presented to it and
// repaints that picture whenever the window system asks; it tells whoever
// draws the picture how big it is.
class TAudienceView : public QWidget {
    Q_OBJECT

public:
    explicit TAudienceView(QWidget* parent = nullptr);

    // Copies `rect` of the stage (device pixels) to the window.
    void Present(const QImage& stage, const QRect& rect);
    // The client area in device pixels.
    QSize DeviceSize() const;
    const QImage& Shown() const { return front_; }
    // A black client area in place of the picture, which goes on changing
    // underneath: switched off, the window shows the stage as it is by then.
    void SetBlank(bool blank);
    bool Blank() const { return blank_; }

signals:
    void BlankChanged(bool blank);
    // The client area was resized, or its device pixels changed with the
    // screen's scale: its size in device pixels.
    void Resized(const QSize& devicePixels);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage front_;
    bool blank_ = false;
    QSize told_; // the size Resized last gave
};

} // namespace presentation
