// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "platform/Language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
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

std::string Quoted(const QString& name)
{
    return (QLatin1Char('"') + name + QLatin1Char('"')).toStdString();
}

pool::TMessage WaylandPart(bool pluginMissing, const QString& display)
{
    const std::string name = Quoted(display.isEmpty() ? QStringLiteral("wayland-0") : display);
    return {pluginMissing ? pool::TMessageKind::WaylandPluginMissing : pool::TMessageKind::WaylandUnreachable, {name}};
}

pool::TMessage XPart(bool pluginMissing, const QString& display)
{
    if (pluginMissing)
        return {pool::TMessageKind::XPluginMissing, {}};
    if (display.isEmpty())
        return {pool::TMessageKind::XDisplayUnnamed, {}};
    return {pool::TMessageKind::XUnreachable, {Quoted(display)}};
}

} // namespace

QString NoDisplayMessage(const QStringList& qtMessages, const QString& waylandDisplay, const QString& xDisplay)
{
    // "Could not find the Qt platform plugin "wayland" in """ or
    // "Could not load the Qt platform plugin "xcb" in "" even though it was found."
    static const QRegularExpression tried(QStringLiteral("Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
    std::vector<pool::TMessage> parts;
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
                parts.push_back(WaylandPart(missing, waylandDisplay));
            waylandSaid = true;
        } else if (platform == QLatin1String("xcb")) {
            if (!xSaid)
                parts.push_back(XPart(missing, xDisplay));
            xSaid = true;
        } else {
            parts.push_back({missing ? pool::TMessageKind::PlatformMissing : pool::TMessageKind::PlatformCannotStart,
                {Quoted(platform)}});
        }
    }
    // Qt said nothing we know: name what the environment points at.
    if (parts.empty()) {
        if (!waylandDisplay.isEmpty())
            parts.push_back(WaylandPart(false, waylandDisplay));
        parts.push_back(XPart(false, xDisplay));
    }
    // The reasons in the order Qt tried them, each pair joined as one.
    pool::TMessage reasons = std::move(parts.back());
    for (auto part = parts.rbegin() + 1; part != parts.rend(); ++part)
        reasons = {pool::TMessageKind::TwoReasons, {}, {std::move(*part), std::move(reasons)}};
    return Words({pool::TMessageKind::NoDisplay, {}, {std::move(reasons)}});
}

namespace {

std::atomic<const QThread*> soundThread{nullptr};
QtMessageHandler beforeSoundFilter = nullptr;

void FilterSoundMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool fromSound = QThread::currentThread() == soundThread.load() ||
        message.startsWith(QLatin1String("Stream error")) || message.startsWith(QLatin1String("Failed to get "));
    if (fromSound && type != QtFatalMsg)
        return;
    if (beforeSoundFilter != nullptr)
        beforeSoundFilter(type, context, message);
}

} // namespace

void DropSoundLibraryMessages(const QThread* thread)
{
    soundThread = thread;
    static const bool installed = [] {
        beforeSoundFilter = qInstallMessageHandler(FilterSoundMessages);
        return true;
    }();
    (void)installed;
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
