// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenSaver.h"

#include "XDisplay.h"

#include "FirstFrame.h"
#include "Wayland.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QVariantMap>

#include <iterator>
#include <utility>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");
// Desktops publish the interface at one path or the other, some at both.
const QString Paths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};

// The desktop portal's idle inhibition, taken beside the screen saver's:
// some desktops offer only the one, some only the other.
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr quint32 PortalIdle = 8; // beside 1 logout, 2 user switch, 4 suspend

QDBusMessage InhibitCall(int pathIndex, const QString& reason)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Paths[pathIndex], Interface, QStringLiteral("Inhibit"));
    // A screen saver that is not running need not be started for us.
    call.setAutoStartService(false);
    call << QGuiApplication::applicationDisplayName() << reason;
    return call;
}

QDBusMessage PortalInhibitCall(const QString& reason)
{
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
                                                       QStringLiteral("Inhibit"));
    // Desktop portals are meant to be started by the bus when first called;
    // GNOME offers no other public way to hold off idle.
    call.setAutoStartService(true);
    // No parent window to name: the portal takes an empty one.
    call << QString() << PortalIdle << QVariantMap{{QStringLiteral("reason"), reason}};
    return call;
}

// Gives an inhibition back, without waiting unless we are quitting.
void GiveBack(QDBusMessage call, bool wait)
{
    call.setAutoStartService(false);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (wait)
        bus.call(call, QDBus::Block, TScreenSaverInhibitor::BusTimeout);
    else
        bus.send(call);
}

} // namespace

TScreenSaverInhibitor::TScreenSaverInhibitor(QObject* parent)
    : QObject(parent)
{
    // Connected once the window shows, so the first Inhibit never waits for
    // the connection and the start does not either: without a session bus
    // the attempt may even start a program to find one.
    AfterFirstFrame(this, [] { (void)QDBusConnection::sessionBus(); });
}

TScreenSaverInhibitor::~TScreenSaverInhibitor()
{
    inhibited_ = false;
    SuspendX(false);
    wayland_.reset();
    if (haveCookie_) {
        haveCookie_ = false;
        UnInhibit(cookie_, cookiePath_, true);
    }
    if (!portalRequest_.isEmpty())
        ClosePortalRequest(std::exchange(portalRequest_, QString()), true);
    // Quitting: the event loop will not deliver the replies still on their
    // way, so wait for them here, each bounded by the call's own timeout.
    for (QDBusPendingCallWatcher* watcher : findChildren<QDBusPendingCallWatcher*>(Qt::FindDirectChildrenOnly)) {
        if (watcher->property("answered").toBool())
            continue;
        if (watcher->property("portal").toBool()) {
            // A portal still being started may take long; waiting for it no
            // longer than for the screen saver is enough, since the portal
            // gives up the requests of a program that has gone.
            const QDeadlineTimer deadline(BusTimeout);
            while (!watcher->isFinished() && !deadline.hasExpired())
                QThread::msleep(10);
            QDBusPendingReply<QDBusObjectPath> reply = *watcher;
            if (reply.isFinished() && reply.isValid())
                ClosePortalRequest(reply.value().path(), true);
        } else {
            QDBusPendingReply<quint32> reply = *watcher;
            reply.waitForFinished();
            if (reply.isValid())
                UnInhibit(reply.value(), watcher->property("pathIndex").toInt(), true);
        }
    }
}

void TScreenSaverInhibitor::Inhibit(const QString& reason, QWindow* window)
{
    if (inhibited_)
        return;
    inhibited_ = true;
    SuspendX(true);
    wayland_ = TWaylandIdleInhibitor::Create(window);
    if (QDBusConnection::sessionBus().isConnected()) {
        pending_ = Call(InhibitCall(0, reason), BusTimeout, &TScreenSaverInhibitor::OnInhibitReply);
        pending_->setProperty("pathIndex", 0);
        pending_->setProperty("reason", reason);
        portalPending_ = Call(PortalInhibitCall(reason), PortalTimeout, &TScreenSaverInhibitor::OnPortalReply);
        portalPending_->setProperty("portal", true);
    }
}

void TScreenSaverInhibitor::Release()
{
    if (!inhibited_)
        return;
    inhibited_ = false;
    SuspendX(false);
    wayland_.reset();
    // An Inhibit still on its way is given back when its reply comes.
    pending_ = nullptr;
    portalPending_ = nullptr;
    if (haveCookie_) {
        haveCookie_ = false;
        UnInhibit(cookie_, cookiePath_, false);
    }
    if (!portalRequest_.isEmpty())
        ClosePortalRequest(std::exchange(portalRequest_, QString()), false);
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

// An answer is wanted while its call is the one waited for. Release forgets
// the calls on their way, so what their answers hold is given back on arrival.
bool TScreenSaverInhibitor::Answered(QDBusPendingCallWatcher* watcher, QDBusPendingCallWatcher*& pending)
{
    watcher->deleteLater();
    watcher->setProperty("answered", true);
    const bool wanted = watcher == pending;
    if (wanted)
        pending = nullptr;
    return wanted;
}

void TScreenSaverInhibitor::OnInhibitReply(QDBusPendingCallWatcher* watcher)
{
    const bool wanted = Answered(watcher, pending_);
    const int pathIndex = watcher->property("pathIndex").toInt();
    QDBusPendingReply<quint32> reply = *watcher;
    if (reply.isError()) {
        // Try the other path, unless nobody owns the name at all.
        const QString error = reply.error().name();
        const bool noObject = error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                              error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
                              error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
        if (wanted && noObject && pathIndex + 1 < static_cast<int>(std::size(Paths))) {
            const QString reason = watcher->property("reason").toString();
            pending_ = Call(InhibitCall(pathIndex + 1, reason), BusTimeout, &TScreenSaverInhibitor::OnInhibitReply);
            pending_->setProperty("pathIndex", pathIndex + 1);
            pending_->setProperty("reason", reason);
        }
        return;
    }
    const quint32 cookie = reply.value();
    if (wanted) {
        haveCookie_ = true;
        cookie_ = cookie;
        cookiePath_ = pathIndex;
    } else {
        UnInhibit(cookie, pathIndex, false);
    }
}

void TScreenSaverInhibitor::OnPortalReply(QDBusPendingCallWatcher* watcher)
{
    const bool wanted = Answered(watcher, portalPending_);
    QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError())
        return; // no portal, or it declined
    if (wanted)
        portalRequest_ = reply.value().path();
    else
        ClosePortalRequest(reply.value().path(), false);
}

QDBusPendingCallWatcher* TScreenSaverInhibitor::Call(const QDBusMessage& call, int timeout, void (TScreenSaverInhibitor::*onReply)(QDBusPendingCallWatcher*))
{
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, timeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, onReply);
    return watcher;
}

void TScreenSaverInhibitor::UnInhibit(quint32 cookie, int pathIndex, bool wait)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Paths[pathIndex], Interface, QStringLiteral("UnInhibit"));
    call << cookie;
    GiveBack(call, wait);
}

// The portal holds its inhibition as long as the request object it handed
// out lives; closing that object gives it back.
void TScreenSaverInhibitor::ClosePortalRequest(const QString& request, bool wait)
{
    GiveBack(QDBusMessage::createMethodCall(PortalService, request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")),
             wait);
}

} // namespace platform
