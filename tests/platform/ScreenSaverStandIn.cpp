// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for the desktop session's screen saver on a private session bus.
// Prints one line per call on stdout ("Inhibit <app>|<reason> <cookie>",
// "UnInhibit <cookie>") and "ready" once it owns the name.
//
// Options: --path P    serve only object path P (default: both usual paths)
//          --delay MS  answer Inhibit only after MS milliseconds
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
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
        if (delay_ <= 0)
            return cookie;
        message.setDelayedReply(true);
        QTimer::singleShot(delay_, this, [message, cookie] {
            QDBusConnection::sessionBus().send(message.createReply(cookie));
        });
        return 0;
    }
    void UnInhibit(uint cookie) { Say(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    int delay_;
    uint next_ = 7001;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList paths{QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
    int delay = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--path"))
            paths = {args[i + 1]};
        else if (args[i] == QLatin1String("--delay"))
            delay = args[i + 1].toInt();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandIn standIn(delay);
    for (const QString& path : paths)
        bus.registerObject(path, &standIn, QDBusConnection::ExportAllSlots);
    if (!bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "cannot own org.freedesktop.ScreenSaver: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    Say(QStringLiteral("ready"));
    return app.exec();
}

#include "ScreenSaverStandIn.moc"
