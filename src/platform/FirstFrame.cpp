// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <vector>

namespace platform {

namespace {

struct TWaiting {
    QPointer<QObject> Context;
    std::function<void()> Work;
};

// Hears the first window exposed, then lets the waiting work run behind its
// picture: the window paints while it handles the expose, and the queued
// work comes after that and after the picture has gone out to the server.
class TFirstFrameWatch : public QObject {
public:
    bool Shown = false;
    std::vector<TWaiting> Waiting;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed()) {
            Shown = true;
            QCoreApplication::instance()->removeEventFilter(this);
            for (TWaiting& waiting : Waiting)
                RunSoon(std::move(waiting));
            Waiting.clear();
        }
        return QObject::eventFilter(watched, event);
    }

public:
    static void RunSoon(TWaiting waiting)
    {
        if (waiting.Context == nullptr)
            return;
        QTimer::singleShot(0, waiting.Context, std::move(waiting.Work));
    }
};

TFirstFrameWatch& Watch()
{
    // Lives as long as the application object it filters for.
    static TFirstFrameWatch* watch = [] {
        auto* made = new TFirstFrameWatch;
        made->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *watch;
}

} // namespace

void AfterFirstFrame(QObject* context, std::function<void()> work)
{
    TFirstFrameWatch& watch = Watch();
    if (watch.Shown)
        TFirstFrameWatch::RunSoon({context, std::move(work)});
    else
        watch.Waiting.push_back({context, std::move(work)});
}

bool FirstFrameShown()
{
    return Watch().Shown;
}

} // namespace platform
