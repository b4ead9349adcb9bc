// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace pool {

// Allocates arrays of a megabyte or more straight from the system, so that
// freeing them gives the memory back at once: a presenter may reload a large
// file many times in one evening, and the C library's heap would otherwise
// keep the old line tables around.
template <typename T>
struct TLargeAllocator {
    using value_type = T;
    static constexpr std::size_t Threshold = std::size_t{1} << 20;

    TLargeAllocator() = default;
    template <typename U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < Threshold)
            return std::allocator<T>().allocate(n);
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        ::madvise(p, bytes, MADV_HUGEPAGE); // fewer page faults while it fills
#endif
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < Threshold)
            std::allocator<T>().deallocate(p, n);
        else
            ::munmap(p, bytes);
    }

    friend bool operator==(const TLargeAllocator&, const TLargeAllocator&) { return true; }
};

} // namespace pool
