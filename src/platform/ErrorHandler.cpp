// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ErrorHandler.h"

#include "platform/Language.h"
#include "pool/Errors.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <new>
#include <optional>

namespace platform {

namespace {

// Turns errors into a message shown to the user. RunHandler catches what a handler throws and
// ReportError takes a message directly; both word it and pass it to Report, which adds the full
// stop and title. The reporter held here is shared by all of them, and while it is empty the modal
// box is used.
TErrorReporter& Reporter()
{
    static TErrorReporter reporter;
    return reporter;
}

void ShowErrorBox(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
    // Otherwise Qt might take a message containing tags for rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Report(const QString& message)
{
    const QString text = ErrorBoxText(message);
    const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
    if (Reporter())
        Reporter()(text, title);
    else
        ShowErrorBox(text, title);
}

} // namespace

QString ErrorBoxText(const QString& message)
{
    if (message.isEmpty())
        return message;
    const QChar last = message.back();
    // "Failed" and "Really?" gain a full stop; "Done!" does not, as "!" sorts before it.
    if (last.unicode() >= 0x80 || last > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString ApplicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // The first dot counts, not the last: "DRAW.x.exe" becomes "DRAW", then "Draw" below.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

void SetErrorReporter(TErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

void ReportError(const pool::TMessage& message)
{
    Report(Words(message));
}

bool RunHandler(const std::function<void()>& handler)
{
    // Reported once the exception is gone: the box runs an event loop of its own.
    std::optional<pool::TMessage> message;
    try {
        handler();
        return true;
    } catch (const pool::TError& error) {
        message = error.Message();
    } catch (const std::bad_alloc&) {
        message = pool::TMessage{pool::TMessageKind::ResourcesShort, {}};
    } catch (...) {
        // Not one of ours: shown with an empty text, as nothing better is known.
    }
    // An unknown exception still brings up the box, with only its title to read.
    Report(message ? Words(*message) : QString());
    return false;
}

} // namespace platform
