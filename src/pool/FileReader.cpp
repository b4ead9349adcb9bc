// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/FileReader.h"

#include "pool/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pool {

TFileDescriptor::~TFileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

// Both kinds of advisory lock are in use on Linux: record locks (fcntl, lockf)
// and whole-file locks (flock). A writer holding either keeps us out.
bool TakeSharedLocks(int fd)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 && errno != EINVAL)
        return false;
    return ::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno == ENOLCK;
}

constexpr std::size_t ChunkSize = 8u << 20;

// A large file's buffer is touched page by page as it is read; asking for
// huge pages turns tens of thousands of page faults into a few dozen.
std::unique_ptr<char[]> AllocateBuffer(std::size_t size)
{
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    AdviseHugePages(buffer.get(), size);
    return buffer;
}

} // namespace

void AdviseHugePages(void* buffer, std::size_t size)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t begin = (start + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t end = (start + size) & ~(Huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

TFileBytes ReadDataFile(const std::string& fileName, const TReadFunction& read)
{
    // O_NONBLOCK: opening a FIFO with no writer must not wait.
    TFileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0)
        throw TFileOpenError(fileName);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || !TakeSharedLocks(fd.Get()))
        throw TFileOpenError(fileName);

    // One byte more than the reported size, so a file that has not grown ends
    // with a read of zero bytes and no reallocation. Pages never read are never
    // touched, so a huge file cut short by a 0x00 costs only what was read.
    // A reported size past the cap (a sparse terabyte) is not taken on trust:
    // the buffer then grows only as bytes actually arrive.
    constexpr std::size_t InitialCap = std::size_t{1} << 30;
    std::size_t capacity = std::min(static_cast<std::size_t>(info.st_size), InitialCap - 1) + 1;
    auto buffer = AllocateBuffer(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            const std::size_t larger = capacity * 2;
            auto grown = AllocateBuffer(larger);
            std::memcpy(grown.get(), buffer.get(), size);
            buffer = std::move(grown);
            capacity = larger;
        }
        const std::size_t want = std::min(capacity - size, ChunkSize);
        const ssize_t got = read ? read(fd.Get(), buffer.get() + size, want) : ::read(fd.Get(), buffer.get() + size, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw TFileOpenError(fileName);
        }
        if (got == 0)
            break;
        const void* nul = std::memchr(buffer.get() + size, 0, static_cast<std::size_t>(got));
        if (nul != nullptr) {
            size = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.get());
            break; // nothing after a 0x00 byte counts
        }
        size += static_cast<std::size_t>(got);
    }

    if (capacity > ChunkSize && size < capacity / 2) {
        auto trimmed = std::make_unique_for_overwrite<char[]>(size);
        std::memcpy(trimmed.get(), buffer.get(), size);
        buffer = std::move(trimmed);
    }
    return TFileBytes{std::move(buffer), size, static_cast<std::uint64_t>(info.st_size)};
}

} // namespace pool
