// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace pool {

// Blocks of a megabyte or more come straight from the system, on huge pages
// where it allows them, and go back to it as soon as they are freed: a
// presenter may reload a large file many times in one evening, and the C
// library's heap would otherwise keep the old ones around.
constexpr std::size_t LargeBytes = std::size_t{1} << 20;

// Asks for huge pages behind the whole 2 MB blocks inside a buffer, which is
// all of it that can have them. Each fresh 4 KB page costs a page fault when
// first touched, and on a virtual machine a fault can cost more than filling
// the page: a 64 MB file read into 4 KB pages spends most of its load faulting.
void AdviseHugePages(void* buffer, std::size_t size);

// A block of bytes that are not cleared when it is made, mapped from the
// system when it is large. Moves, never copies.
class TByteBlock {
public:
    TByteBlock() = default;
    // Throws std::bad_alloc.
    explicit TByteBlock(std::size_t capacity);
    TByteBlock(TByteBlock&& other) noexcept;
    TByteBlock& operator=(TByteBlock&& other) noexcept;
    ~TByteBlock();

    char* Get() const { return data_; }
    std::size_t Capacity() const { return capacity_; }

private:
    void Free() noexcept;

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace pool
