// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReferenceLines.h"

namespace support {

// Splits bytes into lines with state that outlasts a call: afterCr_ joins a CR LF cut between
// pieces, open_ marks text since the last break, and ended_ drops what follows a 0x00. CountLines
// and ReferenceLines each feed a fresh splitter once.
void ReferenceSplitter::Feed(std::string_view bytes)
{
    for (const char c : bytes) {
        if (ended_)
            return;
        const bool lfAfterCr = afterCr_ && c == '\n';
        // Cleared at each byte, so only an LF right after the CR is swallowed: CR LF LF makes two
        // breaks.
        afterCr_ = false;
        if (lfAfterCr)
            continue;
        if (c == '\0') {
            ended_ = true;
        } else if (c == '\r' || c == '\n') {
            ++lines_;
            if (keepLines_)
                text_.push_back(std::move(line_));
            line_.clear();
            open_ = false;
            afterCr_ = c == '\r';
        } else {
            if (keepLines_)
                line_ += c;
            open_ = true;
        }
    }
}

std::vector<std::string> ReferenceSplitter::TakeLines()
{
    std::vector<std::string> lines = std::move(text_);
    // Text with no break after it is still a line, as Lines() counts it.
    if (open_)
        lines.push_back(line_);
    return lines;
}

long long CountLines(std::string_view bytes)
{
    ReferenceSplitter splitter;
    splitter.Feed(bytes);
    return splitter.Lines();
}

std::vector<std::string> ReferenceLines(std::string_view bytes)
{
    ReferenceSplitter splitter(true);
    splitter.Feed(bytes);
    return splitter.TakeLines();
}

} // namespace support
