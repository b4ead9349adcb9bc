// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CodePage.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace platform {

QString DecodeBytes(std::string_view bytes, pool::CodePage codePage)
{
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (codePage == pool::CodePage::Utf8)
        return QString::fromUtf8(view);
    QStringDecoder decoder("Shift_JIS", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(view); // no CP932 codec in this Qt build
    return decoder.decode(view);
}

} // namespace platform
