// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/ByteBlock.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace pool {

namespace {

constexpr std::size_t PageBytes = std::size_t{4} << 10;
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The bytes a request of `bytes` maps: whole huge pages where that wastes
// little, else whole pages.
std::size_t LargeMapping(std::size_t bytes)
{
    const std::size_t huge = RoundUp(bytes, HugePageBytes);
    return huge - bytes <= bytes / 16 ? huge : RoundUp(bytes, PageBytes);
}

// Throws std::bad_alloc. `mapping` is a value LargeMapping gave.
void* MapLarge(std::size_t mapping)
{
    // A mapping starts on a 4 KB page; only the huge pages wholly inside it
    // can be used, so it is asked for one huge page longer and trimmed to
    // start on a huge page.
    const std::size_t asked = mapping + HugePageBytes;
    void* p = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = RoundUp(start, HugePageBytes);
    if (aligned > start)
        ::munmap(p, aligned - start);
    const std::uintptr_t end = aligned + mapping;
    ::munmap(reinterpret_cast<void*>(end), start + asked - end);
    AdviseHugePages(reinterpret_cast<void*>(aligned), mapping);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

void AdviseHugePages(void* buffer, std::size_t size)
{
#if defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t begin = RoundUp(start, HugePageBytes);
    const std::uintptr_t end = (start + size) / HugePageBytes * HugePageBytes;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

TByteBlock::TByteBlock(std::size_t capacity)
{
    if (capacity >= LargeBytes) {
        capacity_ = LargeMapping(capacity);
        data_ = static_cast<char*>(MapLarge(capacity_));
    } else {
        data_ = new char[capacity];
        capacity_ = capacity;
    }
}

TByteBlock::TByteBlock(TByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0))
{
}

TByteBlock& TByteBlock::operator=(TByteBlock&& other) noexcept
{
    if (this != &other) {
        Free();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

TByteBlock::~TByteBlock()
{
    Free();
}

void TByteBlock::Free() noexcept
{
    if (data_ == nullptr)
        return;
    if (capacity_ >= LargeBytes)
        ::munmap(data_, capacity_);
    else
        delete[] data_;
    data_ = nullptr;
    capacity_ = 0;
}

} // namespace pool
