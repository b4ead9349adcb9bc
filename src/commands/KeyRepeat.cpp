// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyRepeat.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <optional>

namespace {

struct TRelease {
    int key;
    quint32 scanCode;
    quint64 time;
};

// An application-wide event filter sees each event once for every widget it
// is offered to, so it only notes the last release and decides nothing.
class TReleaseWatch : public QObject {
public:
    using QObject::QObject;

    std::optional<TRelease> Last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            Last = TRelease{key->key(), key->nativeScanCode(), key->timestamp()};
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<TReleaseWatch> watch;

} // namespace

void WatchKeyRepeats()
{
    if (watch || QCoreApplication::instance() == nullptr)
        return;
    watch = new TReleaseWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

bool IsAutoRepeat(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return true;
    if (event.type() != QEvent::KeyPress || !watch || !watch->Last)
        return false;
    const TRelease& release = *watch->Last;
    // Time 0 is no server time: key events made up inside the program carry it.
    return event.timestamp() != 0 && event.timestamp() == release.time && event.key() == release.key
        && event.nativeScanCode() == release.scanCode;
}
