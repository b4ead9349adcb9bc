// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "platform/Language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <wayland-client.h>

namespace platform {

namespace {

// A message of Qt's, kept with its context to be passed on later.
struct THeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

QMutex heldLock;
std::vector<THeldMessage> held;
QtMessageHandler previousHandler = nullptr;

QString Environment(const char* name)
{
    return qEnvironmentVariable(name);
}

[[noreturn]] void GiveUp()
{
    QStringList texts;
    {
        QMutexLocker lock(&heldLock);
        for (const THeldMessage& message : held)
            texts << message.text;
    }
    // Someone chasing a plugin problem asked for Qt's own account.
    if (!qEnvironmentVariableIsEmpty("QT_DEBUG_PLUGINS")) {
        for (const QString& text : texts)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    // The application object is half made, but enough of it stands to hold
    // the translations the line is worded through.
    SpeakLanguage(DesktopLanguage());
    const QString line = NoDisplayMessage(texts, Environment("WAYLAND_DISPLAY"), Environment("DISPLAY"));
    std::fprintf(stderr, "tessaran: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // Nothing is open yet that needs closing; Qt would abort() here.
    std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker lock(&heldLock);
        held.push_back({type, context.file, context.line, context.function, context.category, text});
    }
    if (type == QtFatalMsg)
        GiveUp();
}

// libwayland writes its own complaints (no runtime folder, say) straight to
// the terminal; through Qt's messages they are held back with the rest.
void WaylandLog(const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    qWarning("%s", QByteArray(text).trimmed().constData());
}

void PassHeldMessagesOn()
{
    std::vector<THeldMessage> messages;
    {
        QMutexLocker lock(&heldLock);
        messages.swap(held);
    }
    for (const THeldMessage& message : messages) {
        const QMessageLogContext context(message.file.isEmpty() ? nullptr : message.file.constData(), message.line,
            message.function.isEmpty() ? nullptr : message.function.constData(),
            message.category.isEmpty() ? nullptr : message.category.constData());
        if (previousHandler != nullptr)
            previousHandler(message.type, context, message.text);
    }
}

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString WaylandPart(bool pluginMissing, const QString& display)
{
    const QString name = Quoted(display.isEmpty() ? QStringLiteral("wayland-0") : display);
    if (pluginMissing)
        return QCoreApplication::translate("StartUp", "Wayland ディスプレイ %1 に接続する Qt のプラグインがありません（パッケージ qt6-wayland）")
            .arg(name);
    return QCoreApplication::translate("StartUp", "Wayland ディスプレイ %1 に接続できません").arg(name);
}

QString XPart(bool pluginMissing, const QString& display)
{
    if (pluginMissing)
        return QCoreApplication::translate("StartUp", "X ディスプレイに接続する Qt のプラグインがありません（パッケージ qt6-base の xcb）");
    if (display.isEmpty())
        return QCoreApplication::translate("StartUp", "X ディスプレイが指定されていません（DISPLAY が空です）");
    return QCoreApplication::translate("StartUp", "X ディスプレイ %1 に接続できません").arg(Quoted(display));
}

} // namespace

QString NoDisplayMessage(const QStringList& qtMessages, const QString& waylandDisplay, const QString& xDisplay)
{
    // "Could not find the Qt platform plugin "wayland" in """ or
    // "Could not load the Qt platform plugin "xcb" in "" even though it was found."
    static const QRegularExpression tried(QStringLiteral("Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
    QStringList parts;
    bool waylandSaid = false;
    bool xSaid = false;
    for (const QString& message : qtMessages) {
        const QRegularExpressionMatch match = tried.match(message);
        if (!match.hasMatch())
            continue;
        const bool missing = match.captured(1) == QLatin1String("find");
        const QString platform = match.captured(2);
        if (platform.startsWith(QLatin1String("wayland"))) {
            if (!waylandSaid)
                parts << WaylandPart(missing, waylandDisplay);
            waylandSaid = true;
        } else if (platform == QLatin1String("xcb")) {
            if (!xSaid)
                parts << XPart(missing, xDisplay);
            xSaid = true;
        } else {
            parts << (missing ? QCoreApplication::translate("StartUp", "Qt のプラットフォーム %1 がありません")
                              : QCoreApplication::translate("StartUp", "Qt のプラットフォーム %1 を開始できません"))
                         .arg(Quoted(platform));
        }
    }
    // Qt said nothing we know: name what the environment points at.
    if (parts.isEmpty()) {
        if (!waylandDisplay.isEmpty())
            parts << WaylandPart(false, waylandDisplay);
        parts << XPart(false, xDisplay);
    }
    return QCoreApplication::translate("StartUp", "画面を開けません: %1").arg(parts.join(QCoreApplication::translate("StartUp", "。", "between two reasons")));
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv)
{
    wl_log_set_handler_client(WaylandLog);
    previousHandler = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    PassHeldMessagesOn();
    return application;
}

} // namespace platform
