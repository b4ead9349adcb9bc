// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReferenceFields.h"

namespace support {

namespace {

// Walks one entry with a single cursor, pos_, that the reading methods move forward: ReadAll skips
// blanks, has ReadQuoted or ReadUnquoted take a field, then passes at most one comma. Inside a
// field the cursor moves by whole characters of the code page, so a comma or quote value in a
// character's later byte does not end the field.
class FieldReader {
public:
    FieldReader(std::string_view entry, pool::TCodePage codePage)
        : entry_(entry), codePage_(codePage)
    {
    }

    std::vector<std::string> ReadAll()
    {
        std::vector<std::string> fields;
        SkipBlanks();
        while (!AtEnd()) {
            // At a comma ReadUnquoted returns an empty string without moving, so "a,,b" gives a,
            // an empty field and b.
            fields.push_back(Byte() == '"' ? ReadQuoted() : ReadUnquoted());
            SkipBlanks();
            if (!AtEnd() && Byte() == ',') {
                // The loop would stop after a final comma, so its empty field is added here: "a,"
                // gives two fields, but "a, " only one.
                if (IsEnd(pos_ + 1))
                    fields.emplace_back();
                ++pos_;
                SkipBlanks();
            }
        }
        return fields;
    }

private:
    unsigned char Byte() const { return static_cast<unsigned char>(entry_[pos_]); }
    bool IsEnd(std::size_t pos) const { return pos >= entry_.size() || entry_[pos] == '\0'; }
    bool AtEnd() const { return IsEnd(pos_); }
    void NextChar() { pos_ += pool::CharLength(entry_, pos_, codePage_); }

    void SkipBlanks()
    {
        while (pos_ < entry_.size() && Byte() >= 0x01 && Byte() <= 0x20)
            ++pos_;
    }

    // Stops at a comma or at any byte up to 0x20, the terminating 0x00 included.
    std::string ReadUnquoted()
    {
        const std::size_t start = pos_;
        while (pos_ < entry_.size() && Byte() > 0x20 && Byte() != ',')
            NextChar();
        return std::string(entry_.substr(start, pos_ - start));
    }

    std::string ReadQuoted()
    {
        std::string field;
        ++pos_; // the opening quote
        while (!AtEnd()) {
            if (Byte() == '"') {
                ++pos_;
                // After a doubled quote pos_ is on the second one, which is copied below as text,
                // so "a""b" reads as a"b.
                if (AtEnd() || Byte() != '"')
                    break; // the closing quote
            }
            const std::size_t length = pool::CharLength(entry_, pos_, codePage_);
            field.append(entry_.substr(pos_, length));
            pos_ += length;
        }
        return field;
    }

    std::string_view entry_;
    pool::TCodePage codePage_;
    std::size_t pos_ = 0;
};


} // namespace

std::vector<std::string> ReferenceFields(std::string_view entry, pool::TCodePage codePage)
{
    return FieldReader(entry, codePage).ReadAll();
}

} // namespace support
