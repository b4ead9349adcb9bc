// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Messages.h"

#include <QString>
#include <QStringList>

namespace platform {

// The language the program speaks, given the desktop's languages in order of
// preference (QLocale::uiLanguages(): "de-DE", "ja", "C"...): Japanese ("ja"),
// the program's own, for a Japanese desktop and the C locale; else the first
// one a translation is shipped for; else English, which serves a presenter
// who reads neither better than Japanese does.
QString ChooseLanguage(const QStringList& uiLanguages, const QStringList& shipped);

// The languages the program carries a translation for, "en"...
QStringList ShippedLanguages();

// The desktop's choice: ChooseLanguage over QLocale().uiLanguages(), which
// honours LANGUAGE as well as LANG.
QString DesktopLanguage();

// Puts the program's translation and Qt's own for `language` in place of
// those put before; Japanese needs none of ours, and an empty language takes
// them all away. The application object must exist and owns them.
void SpeakLanguage(const QString& language);

// A message in the language spoken, its reasons worded with it: the one way
// a box, a warning or a line on standard error is worded.
QString Words(const pool::TMessage& message);

} // namespace platform
