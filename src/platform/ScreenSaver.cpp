// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include <iterator>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");
// Desktops publish the interface at one path or the other, some at both.
const QString Paths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};

Display* XDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

QDBusPendingCallWatcher* CallInhibit(QObject* parent, int pathIndex, const QString& reason)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Paths[pathIndex], Interface, QStringLiteral("Inhibit"));
    call << QGuiApplication::applicationDisplayName() << reason;
    // No activation: a screen saver that is not running need not be started for us.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, TScreenSaverInhibitor::BusTimeout), parent);
    watcher->setProperty("pathIndex", pathIndex);
    watcher->setProperty("reason", reason);
    return watcher;
}

} // namespace

TScreenSaverInhibitor::TScreenSaverInhibitor(QObject* parent)
    : QObject(parent)
{
    // Connect now, so the first Inhibit never waits for the connection.
    (void)QDBusConnection::sessionBus();
}

TScreenSaverInhibitor::~TScreenSaverInhibitor()
{
    inhibited_ = false;
    SuspendX(false);
    if (haveCookie_) {
        haveCookie_ = false;
        UnInhibit(cookie_, cookiePath_, true);
    }
    // Quitting: the event loop will not deliver the replies still on their
    // way, so wait for them here, each bounded by the call's own timeout.
    for (QDBusPendingCallWatcher* watcher : findChildren<QDBusPendingCallWatcher*>(Qt::FindDirectChildrenOnly)) {
        if (watcher->property("answered").toBool())
            continue;
        QDBusPendingReply<quint32> reply = *watcher;
        reply.waitForFinished();
        if (reply.isValid())
            UnInhibit(reply.value(), watcher->property("pathIndex").toInt(), true);
    }
}

void TScreenSaverInhibitor::Inhibit(const QString& reason)
{
    if (inhibited_)
        return;
    inhibited_ = true;
    SuspendX(true);
    if (QDBusConnection::sessionBus().isConnected()) {
        pending_ = CallInhibit(this, 0, reason);
        connect(pending_, &QDBusPendingCallWatcher::finished, this, &TScreenSaverInhibitor::OnInhibitReply);
    }
}

void TScreenSaverInhibitor::Release()
{
    if (!inhibited_)
        return;
    inhibited_ = false;
    SuspendX(false);
    // An Inhibit still on its way is given back when its reply comes.
    pending_ = nullptr;
    if (haveCookie_) {
        haveCookie_ = false;
        UnInhibit(cookie_, cookiePath_, false);
    }
}

void TScreenSaverInhibitor::SuspendX(bool suspend)
{
    if (suspend == xSuspended_)
        return;
    Display* display = XDisplay();
    if (display == nullptr)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Suspend came with version 1.1 of the extension.
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
        !XScreenSaverQueryVersion(display, &major, &minor) || (major == 1 && minor < 1) || major < 1)
        return;
    // Also holds off DPMS; the server drops it by itself should we die.
    XScreenSaverSuspend(display, suspend ? True : False);
    XFlush(display);
    xSuspended_ = suspend;
}

void TScreenSaverInhibitor::OnInhibitReply(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    watcher->setProperty("answered", true);
    const bool wanted = watcher == pending_;
    if (wanted)
        pending_ = nullptr;
    const int pathIndex = watcher->property("pathIndex").toInt();
    QDBusPendingReply<quint32> reply = *watcher;
    if (reply.isError()) {
        // Try the other path, unless nobody owns the name at all.
        const QString error = reply.error().name();
        const bool noObject = error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                              error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
                              error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
        if (wanted && noObject && pathIndex + 1 < static_cast<int>(std::size(Paths))) {
            pending_ = CallInhibit(this, pathIndex + 1, watcher->property("reason").toString());
            connect(pending_, &QDBusPendingCallWatcher::finished, this, &TScreenSaverInhibitor::OnInhibitReply);
        }
        return;
    }
    const quint32 cookie = reply.value();
    if (wanted) {
        haveCookie_ = true;
        cookie_ = cookie;
        cookiePath_ = pathIndex;
    } else {
        // Released while the call was on its way.
        UnInhibit(cookie, pathIndex, false);
    }
}

void TScreenSaverInhibitor::UnInhibit(quint32 cookie, int pathIndex, bool wait)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Paths[pathIndex], Interface, QStringLiteral("UnInhibit"));
    call << cookie;
    call.setAutoStartService(false);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (wait)
        bus.call(call, QDBus::Block, BusTimeout);
    else
        bus.send(call);
}

} // namespace platform
