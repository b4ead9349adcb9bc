// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace support {

// A clock that moves only when told: what waits for it runs as it passes the
// time asked, so a test skips a wait instead of sitting through it.
class ManualClock final : public platform::TClock {
public:
    TTime Now() const override { return now_; }

    void CallAt(TTime at, QObject* context, std::function<void()> then) override
    {
        calls_.push_back({at, context, std::move(then)});
    }

    // Moves on by `step` and makes the calls that have come due, earliest first.
    void Advance(std::chrono::milliseconds step)
    {
        now_ += step;
        for (;;) {
            auto due = calls_.end();
            for (auto call = calls_.begin(); call != calls_.end(); ++call)
                if (call->At <= now_ && (due == calls_.end() || call->At < due->At))
                    due = call;
            if (due == calls_.end())
                return;
            const TCall call = std::move(*due);
            calls_.erase(due);
            if (!call.Context.isNull())
                call.Then();
        }
    }

private:
    struct TCall {
        TTime At;
        QPointer<QObject> Context;
        std::function<void()> Then;
    };

    TTime now_{};
    std::vector<TCall> calls_;
};

} // namespace support
