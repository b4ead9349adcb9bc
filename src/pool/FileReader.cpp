// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/FileReader.h"

#include "pool/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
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

// Small enough that the bytes of one read are still in the cache when the
// loader looks at them, large enough that the calls cost nothing.
constexpr std::size_t ChunkSize = std::size_t{256} << 10;

} // namespace

TFileBytes ReadDataFile(const std::string& fileName, const TReadFunction& read)
{
    return ReadDataFile(fileName, read, TByteBlock(), {});
}

TFileBytes ReadDataFile(const std::string& fileName, const TReadFunction& read, TByteBlock reuse,
    const TBytesArrived& arrived)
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
    const std::size_t wanted = std::min(static_cast<std::size_t>(info.st_size), InitialCap - 1) + 1;
    TByteBlock buffer = reuse.Capacity() >= wanted && reuse.Capacity() - wanted <= wanted / 8
        ? std::move(reuse) : TByteBlock(wanted);
    reuse = TByteBlock();
    std::size_t size = 0;
    for (;;) {
        if (size == buffer.Capacity()) {
            TByteBlock grown(buffer.Capacity() * 2);
            std::memcpy(grown.Get(), buffer.Get(), size);
            buffer = std::move(grown);
        }
        char* const at = buffer.Get() + size;
        const std::size_t want = std::min(buffer.Capacity() - size, ChunkSize);
        const ssize_t got = read ? read(fd.Get(), at, want) : ::read(fd.Get(), at, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw TFileOpenError(fileName);
        }
        if (got == 0)
            break;
        const void* nul = std::memchr(at, 0, static_cast<std::size_t>(got));
        size = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.Get())
                              : size + static_cast<std::size_t>(got);
        if (arrived)
            arrived(std::string_view(buffer.Get(), size), static_cast<std::uint64_t>(info.st_size));
        if (nul != nullptr)
            break; // nothing after a 0x00 byte counts
    }

    if (buffer.Capacity() >= LargeBytes && size < buffer.Capacity() / 2) {
        TByteBlock trimmed(size);
        std::memcpy(trimmed.Get(), buffer.Get(), size);
        buffer = std::move(trimmed);
    }
    return TFileBytes{std::move(buffer), size, static_cast<std::uint64_t>(info.st_size)};
}

} // namespace pool
