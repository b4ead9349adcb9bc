// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CodePage.h"

#include "pool/ByteBlock.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr const char* Cp932Name = "Shift_JIS";

// Past this a text is converted in pieces; below it one call is cheaper.
constexpr std::size_t LongBytes = std::size_t{64} << 10;

// A string with room for `bytes`, asking for huge pages behind it: its
// pages are fresh, and on a virtual machine a fault on each 4 KB of a
// megabyte-sized string costs more than filling it.
std::string RoomFor(std::size_t bytes)
{
    std::string out;
    out.reserve(bytes);
    pool::AdviseHugePages(out.data(), out.capacity());
    return out;
}

std::string LongCp932ToUtf8(std::string_view bytes)
{
    // The decoder keeps a character cut between two pieces for the next,
    // as a whole text decoded at once would have it; what is left pending at
    // the end is dropped, as the decoder without state drops it.
    QStringDecoder decoder(Cp932Name);
    QStringEncoder encoder(QStringConverter::Utf8);
    if (!decoder.isValid())
        return DecodeBytes(bytes, pool::TCodePage::Cp932).toStdString();
    constexpr std::size_t Piece = std::size_t{16} << 10;
    // Room for the piece and the few bytes of a character left from the last.
    std::vector<QChar> text(static_cast<std::size_t>(decoder.requiredSpace(Piece + 8)));
    // Each byte gives at most one UTF-16 unit, and each unit at most three
    // bytes of UTF-8.
    std::string out = RoomFor(bytes.size() * 3);
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
        const std::string_view piece = bytes.substr(at, Piece);
        const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
        const QStringView decoded(text.data(), end);
        const std::size_t size = out.size();
        out.resize(size + static_cast<std::size_t>(encoder.requiredSpace(decoded.size())));
        char* written = encoder.appendToBuffer(out.data() + size, decoded);
        out.resize(static_cast<std::size_t>(written - out.data()));
    }
    return out;
}

} // namespace

QString DecodeBytes(std::string_view bytes, pool::TCodePage codePage)
{
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (codePage == pool::TCodePage::Utf8)
        return QString::fromUtf8(view);
    // Stateless, so one per thread serves every call; making one looks the
    // codec up by name, which costs more than decoding a field.
    thread_local QStringDecoder decoder(Cp932Name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(view); // no CP932 codec in this Qt build
    return decoder.decode(view);
}

std::string DecodeToUtf8(std::string_view bytes, pool::TCodePage codePage)
{
    if (bytes.size() < LongBytes)
        return DecodeBytes(bytes, codePage).toStdString();
    if (codePage == pool::TCodePage::Cp932)
        return LongCp932ToUtf8(bytes);
    // Valid UTF-8 comes back as it went in, but for a byte-order mark at its
    // start, which decoding drops.
    if (!pool::IsValidUtf8(bytes))
        return DecodeBytes(bytes, codePage).toStdString();
    const std::string_view text = bytes.substr(bytes.starts_with(pool::Utf8ByteOrderMark) ? pool::Utf8ByteOrderMark.size() : 0);
    std::string out = RoomFor(text.size());
    out.append(text);
    return out;
}

} // namespace platform
