// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>

class QTimer;

namespace platform {

// A repeating timer with the rules the fade relies on: setting the interval
// it already has, or enabling it while enabled, leaves the running countdown
// alone; a new interval while enabled restarts the countdown at once;
// enabling a disabled timer starts a fresh countdown.
class TTimer : public QObject {
    Q_OBJECT

public:
    explicit TTimer(QObject* parent = nullptr);
    ~TTimer() override;

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    // Milliseconds until the next event; -1 when disabled.
    int RemainingTime() const;
    // Throws TTimerError when the system gives no timer; the timer then stays off.
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    void Start();

    QTimer* timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

} // namespace platform
