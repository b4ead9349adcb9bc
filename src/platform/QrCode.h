// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <string>

namespace platform {

// A QR code of the text, one pixel a module, with the four modules of white
// around it that readers need; black on white. Null when the text is too
// long for a QR code. Error correction M: a photo of a projector or a
// crumpled notice still reads.
QImage QrCode(const std::string& text);

} // namespace platform
