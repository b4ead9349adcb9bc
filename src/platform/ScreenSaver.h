// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QWindow;

namespace platform {

class TWaylandIdleInhibitor;

// Keeps the display from blanking or locking while held: the X server's
// screen saver (and with it DPMS) is suspended, a Wayland compositor's idle
// inhibition is taken on the window's surface, and the desktop's idle
// inhibition is taken over D-Bus where the session offers it, from the
// screen saver service and from the desktop portal (which GNOME, KDE and
// others implement for every application, started on demand by the bus).
// Whatever is missing (no X server, no extension, no protocol, no bus, no
// service) is skipped without a word. Never blocks the window waiting for
// the bus.
class TScreenSaverInhibitor : public QObject {
    Q_OBJECT

public:
    explicit TScreenSaverInhibitor(QObject* parent = nullptr);
    // Releases what is held; waits for the session bus a bounded moment at most.
    ~TScreenSaverInhibitor() override;

    // Both are idempotent: a second Inhibit or Release does nothing.
    // `window` is the one the audience watches: a Wayland compositor holds
    // off idle only while that window shows.
    void Inhibit(const QString& reason, QWindow* window = nullptr);
    void Release();

    bool Inhibited() const { return inhibited_; }
    // Whether the X server's saver is suspended by us right now.
    bool XSuspended() const { return xSuspended_; }
    // Whether a Wayland compositor holds off idle for us right now.
    bool WaylandHeld() const { return wayland_ != nullptr; }
    // Whether the desktop portal has answered and holds off idle for us.
    bool PortalHeld() const { return !portalRequest_.isEmpty(); }

    // How long a call to the session bus may take before it counts as failed.
    static constexpr int BusTimeout = 3000;
    // The portal may first have to be started by the bus, and the call
    // waits for nobody, so it gets longer.
    static constexpr int PortalTimeout = 25000;

private:
    void SuspendX(bool suspend);
    QDBusPendingCallWatcher* Call(const QDBusMessage& call, int timeout, void (TScreenSaverInhibitor::*onReply)(QDBusPendingCallWatcher*));
    bool Answered(QDBusPendingCallWatcher* watcher, QDBusPendingCallWatcher*& pending);
    void OnInhibitReply(QDBusPendingCallWatcher* watcher);
    void OnPortalReply(QDBusPendingCallWatcher* watcher);
    void UnInhibit(quint32 cookie, int pathIndex, bool wait);
    void ClosePortalRequest(const QString& request, bool wait);

    bool inhibited_ = false;
    bool xSuspended_ = false;
    std::unique_ptr<TWaylandIdleInhibitor> wayland_;
    // The Inhibit calls whose answers we still want; null once released.
    QDBusPendingCallWatcher* pending_ = nullptr;
    QDBusPendingCallWatcher* portalPending_ = nullptr;
    bool haveCookie_ = false;
    quint32 cookie_ = 0;
    int cookiePath_ = 0; // which of the object paths gave the cookie
    QString portalRequest_; // the portal's request object while it holds; empty otherwise
};

} // namespace platform
