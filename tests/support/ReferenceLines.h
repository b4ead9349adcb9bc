// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace support {

// The line rules worked out byte by byte, apart from the program's scanner:
// CR LF, CR and LF each end a line, one break at the very end adds no empty
// line, and nothing from the first 0x00 on counts. Bytes may come in pieces;
// a CR at the end of one piece and an LF at the start of the next make one
// break. Counting alone keeps no text, so hundreds of megabytes pass through.
class ReferenceSplitter {
public:
    explicit ReferenceSplitter(bool keepLines = false) : keepLines_(keepLines) {}

    void Feed(std::string_view bytes);
    long long Lines() const { return static_cast<long long>(lines_) + (open_ ? 1 : 0); }
    // The lines' text; only when asked to keep them.
    std::vector<std::string> TakeLines();

private:
    bool keepLines_;
    std::vector<std::string> text_;
    std::string line_;
    std::size_t lines_ = 0;
    bool open_ = false;
    bool afterCr_ = false;
    bool ended_ = false;
};

long long CountLines(std::string_view bytes);
std::vector<std::string> ReferenceLines(std::string_view bytes);

} // namespace support
