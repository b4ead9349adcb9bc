// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

namespace presentation {

// The window's client area. It shows the last picture presented to it and
// repaints that picture whenever the window system asks.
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

    std::function<void()> OnResize;

signals:
    void BlankChanged(bool blank);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Resized();

    QImage front_;
    QSize laidOut_; // the device size OnResize last heard of
    bool blank_ = false;
};

} // namespace presentation
