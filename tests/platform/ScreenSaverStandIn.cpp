// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for the desktop session's screen saver, or for the desktop
// portal, on a private session bus. Prints one line per call on stdout and
// "ready" once it owns its name:
//   screen saver  "Inhibit <app>|<reason> <cookie>", "UnInhibit <cookie>"
//   portal        "Inhibit <window>|<flags>|<reason> <request path>",
//                 "Close <request path>"
//
// Options: --portal    be the portal (default: the screen saver)
//          --path P    serve only object path P (screen saver; default: both usual paths)
//          --delay MS  answer Inhibit only after MS milliseconds
//          --log FILE  append the lines to FILE as well (when the bus starts
//                      it, its output goes nowhere the test can read)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

namespace {

QString logPath;

void Say(const QString& line)
{
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8();
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
    if (logPath.isEmpty())
        return;
    QFile log(logPath);
    if (log.open(QIODevice::Append))
        log.write(text);
}

// Answers now, or after the delay.
template <typename T>
T Answer(int delay, const QDBusMessage& message, const T& value)
{
    if (delay <= 0)
        return value;
    message.setDelayedReply(true);
    QTimer::singleShot(delay, [message, value] {
        QDBusConnection::sessionBus().send(message.createReply(QVariant::fromValue(value)));
    });
    return T();
}

} // namespace

class StandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit StandIn(int delay) : delay_(delay) {}

public slots:
    uint Inhibit(const QString& application, const QString& reason, const QDBusMessage& message)
    {
        const uint cookie = next_++;
        Say(QStringLiteral("Inhibit %1|%2 %3").arg(application, reason).arg(cookie));
        return Answer(delay_, message, cookie);
    }
    void UnInhibit(uint cookie) { Say(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    int delay_;
    uint next_ = 7001;
};

// One object answers for every request path handed out; the message says which.
class PortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public slots:
    void Close(const QDBusMessage& message)
    {
        Say(QStringLiteral("Close %1").arg(message.path()));
        QDBusConnection::sessionBus().unregisterObject(message.path());
    }
};

class PortalStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    explicit PortalStandIn(int delay) : delay_(delay) {}

public slots:
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options, const QDBusMessage& message)
    {
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/stand_in/t%1").arg(next_++);
        QDBusConnection::sessionBus().registerObject(path, &request_, QDBusConnection::ExportAllSlots);
        Say(QStringLiteral("Inhibit %1|%2|%3 %4").arg(window).arg(flags).arg(options.value(QStringLiteral("reason")).toString(), path));
        return Answer(delay_, message, QDBusObjectPath(path));
    }

private:
    int delay_;
    uint next_ = 1;
    PortalRequest request_;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList paths{QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
    QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    int delay = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--portal")) {
            service = QStringLiteral("org.freedesktop.portal.Desktop");
            paths = {QStringLiteral("/org/freedesktop/portal/desktop")};
        } else if (args[i] == QLatin1String("--path") && i + 1 < args.size()) {
            paths = {args[++i]};
        } else if (args[i] == QLatin1String("--delay") && i + 1 < args.size()) {
            delay = args[++i].toInt();
        } else if (args[i] == QLatin1String("--log") && i + 1 < args.size()) {
            logPath = args[++i];
        }
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandIn screenSaver(delay);
    PortalStandIn portal(delay);
    QObject* served = service.contains(QLatin1String("portal")) ? static_cast<QObject*>(&portal) : &screenSaver;
    for (const QString& path : paths)
        bus.registerObject(path, served, QDBusConnection::ExportAllSlots);
    if (!bus.registerService(service)) {
        std::fprintf(stderr, "cannot own %s: %s\n", qPrintable(service), qPrintable(bus.lastError().message()));
        return 1;
    }
    Say(QStringLiteral("ready"));
    // Started by the bus, it would outlive the bus and hold the test's
    // output open: it ends with the bus.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&app] {
        if (!QDBusConnection::sessionBus().isConnected())
            app.quit();
    });
    watch.start(200);
    return app.exec();
}

#include "ScreenSaverStandIn.moc"
