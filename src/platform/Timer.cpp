// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Timer.h"

#include "platform/ErrorHandler.h"
#include "platform/Errors.h"

#include <QTimer>

namespace platform {

TTimer::TTimer(QObject* parent)
    : QObject(parent), timer_(new QTimer(this))
{
    // Fade steps are 100 ms and 250 ms apart; coarse timers may be 5 % late.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (enabled_ && OnTimer)
            RunHandler(OnTimer);
    });
}

TTimer::~TTimer() = default;

int TTimer::RemainingTime() const
{
    return enabled_ ? timer_->remainingTime() : -1;
}

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    if (enabled_)
        Start();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    if (!enabled) {
        enabled_ = false;
        timer_->stop();
        return;
    }
    Start();
    enabled_ = true;
}

void TTimer::Start()
{
    timer_->start(interval_);
    // startTimer answers 0 when the system gives no timer.
    if (!timer_->isActive() || timer_->timerId() <= 0) {
        enabled_ = false;
        throw TTimerError();
    }
}

} // namespace platform
