// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace pool {

// Memory of a megabyte or more straight from the system, on huge pages where
// it allows them. Each fresh 4 KB page costs a page fault when first touched,
// and on a virtual machine a fault can cost more than filling the page: a
// 64 MB file read into 4 KB pages spends most of its load faulting. Such
// memory goes back to the system as soon as it is freed.
constexpr std::size_t LargeBytes = std::size_t{1} << 20;
// The bytes a request of `bytes` maps: whole huge pages where that wastes
// little, else whole pages.
std::size_t LargeMapping(std::size_t bytes);
// Throws std::bad_alloc. `mapping` is a value LargeMapping gave.
void* MapLarge(std::size_t mapping);
void UnmapLarge(void* block, std::size_t mapping) noexcept;

// Allocates arrays of LargeBytes or more through MapLarge, so that freeing
// them gives the memory back at once: a presenter may reload a large file
// many times in one evening, and the C library's heap would otherwise keep
// the old line tables around.
template <typename T>
struct TLargeAllocator {
    using value_type = T;

    TLargeAllocator() = default;
    template <typename U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < LargeBytes)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(MapLarge(LargeMapping(bytes)));
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < LargeBytes)
            std::allocator<T>().deallocate(p, n);
        else
            UnmapLarge(p, LargeMapping(bytes));
    }

    friend bool operator==(const TLargeAllocator&, const TLargeAllocator&) { return true; }
};

// A block of bytes that are not cleared when it is made, from MapLarge when
// it is large. Moves, never copies.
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
