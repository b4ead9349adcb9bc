// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Language.h"

#include <QString>

namespace support {

// The program speaks `language` for the life of a test, then goes back to
// its source texts with no translation at all, as every other test has it.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const QString& language) { platform::SpeakLanguage(language); }
    ~ScopedLanguage() { platform::SpeakLanguage(QString()); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

} // namespace support
