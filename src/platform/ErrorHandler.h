// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Messages.h"

#include <QString>
#include <functional>

namespace platform {

// The box text for an error message: "." is appended when the text is not
// empty and its last character sorts after "." (every non-ASCII one does).
QString ErrorBoxText(const QString& message);

// The executable's file name without its folder, cut at its first ".", with
// every character after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// Shows an error to the presenter: a modal box with the stop icon and OK,
// the message worded in the language spoken. Tests replace the box to
// collect the texts instead.
using TErrorReporter = std::function<void(const QString& text, const QString& title)>;
void SetErrorReporter(TErrorReporter reporter);
void ReportError(const pool::TMessage& message);

// Runs one event handler. Any error escaping it is reported and swallowed, so
// no exception ever reaches Qt's event loop and the program goes on.
// Returns false when the handler ended with an error.
bool RunHandler(const std::function<void()>& handler);

} // namespace platform
