// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <limits>

namespace platform {

namespace {

// Picks the language, loads its translators and words messages through them. DesktopLanguage feeds
// Qt's preferences and the embedded translation names to ChooseLanguage; SpeakLanguage takes the
// result and swaps the installed pair held in Spoken. Words then translates through whatever is
// installed at that moment, so text worded earlier keeps its old language.
const QString OwnLanguage = QStringLiteral("ja");

// The translations in place now: the program's and Qt's.
QPointer<QTranslator> Spoken[2];

// Null when nothing loads, which SpeakLanguage skips; otherwise the application owns the
// translator.
QTranslator* Load(const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, folder))
        return translator;
    delete translator;
    return nullptr;
}

// Caps the count at the largest int, so "3000000000" becomes 2147483647. stoull throws on text
// that does not start with a number and on values beyond its range.
int Count(const std::string& digits)
{
    const unsigned long long value = std::stoull(digits);
    return static_cast<int>(std::min<unsigned long long>(value, std::numeric_limits<int>::max()));
}

} // namespace

QString ChooseLanguage(const QStringList& uiLanguages, const QStringList& shipped)
{
    if (uiLanguages.isEmpty())
        return OwnLanguage;
    // The first match wins: with only "en" shipped, "de-DE" is passed over and a following "ja-JP"
    // gives "ja".
    for (const QString& tag : uiLanguages) {
        if (tag == QLatin1String("C") || tag == QLatin1String("POSIX"))
            return OwnLanguage;
        // "en-GB", "pt_BR": the language alone decides.
        const QString language = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == OwnLanguage || shipped.contains(language))
            return language;
    }
    return QStringLiteral("en");
}

QStringList ShippedLanguages()
{
    QStringList languages;
    // In "tessaran_en.qm" the first 9 characters are the prefix and the last 3 the suffix, which
    // leaves "en".
    for (const QString& file : QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("tessaran_*.qm")}))
        languages << file.mid(9).chopped(3);
    return languages;
}

QString DesktopLanguage()
{
    return ChooseLanguage(QLocale().uiLanguages(), ShippedLanguages());
}

void SpeakLanguage(const QString& language)
{
    // Deleting clears the QPointer too, so a slot not filled again below, as the program's own is
    // for Japanese, reads as null.
    for (QPointer<QTranslator>& translator : Spoken)
        delete translator.data();
    // Each removes itself from the application as it goes.
    if (language.isEmpty())
        return;
    if (language != OwnLanguage)
        Spoken[0] = Load(QStringLiteral("tessaran_") + language, QStringLiteral(":/i18n"));
    Spoken[1] = Load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    for (QTranslator* translator : Spoken)
        if (translator != nullptr)
            QCoreApplication::installTranslator(translator);
}

QString Words(const pool::TMessage& message)
{
    if (message.Kind == pool::TMessageKind::VerifyFollows) {
        // Each count takes its own plural, so the summary is put together
        // from parts. (Qt's lupdate loops on a call as the count.)
        const int draws = Count(message.Args.at(0));
        const int voids = Count(message.Args.at(1));
        return QCoreApplication::translate("TMessage", "%1、%2: すべて記録どおりです")
            .arg(QCoreApplication::translate("TMessage", "抽選 %n 件", nullptr, draws),
                QCoreApplication::translate("TMessage", "取り消し %n 件", nullptr, voids));
    }
    // Reasons are worded recursively and follow the message's own arguments, so with one argument
    // the first reason is the second entry.
    std::vector<std::string> args = message.Args;
    for (const pool::TMessage& reason : message.Reasons)
        args.push_back(Words(reason).toStdString());
    // Kept in a named variable because the string_view passed to FillIn points into its bytes.
    const QByteArray text = QCoreApplication::translate("TMessage", pool::MessageSource(message.Kind)).toUtf8();
    return QString::fromStdString(pool::FillIn(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), args));
}

} // namespace platform
