// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CodePage.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace platform {

QString DecodeBytes(std::string_view bytes, pool::TCodePage codePage)
{
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (codePage == pool::TCodePage::Utf8)
        return QString::fromUtf8(view);
    // Stateless, so one per thread serves every call; making one looks the
    // codec up by name, which costs more than decoding a field.
    thread_local QStringDecoder decoder("Shift_JIS", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(view); // no CP932 codec in this Qt build
    return decoder.decode(view);
}

std::string DecodeToUtf8(std::string_view bytes, pool::TCodePage codePage)
{
    return DecodeBytes(bytes, codePage).toStdString();
}

} // namespace platform
