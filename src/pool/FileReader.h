// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/ByteBlock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace pool {

// Closes the descriptor it holds, on every way out; closing also releases
// any lock taken through it.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    ~TFileDescriptor();
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// A data file's bytes up to, not including, its first 0x00 byte.
struct TFileBytes {
    TByteBlock Data;
    std::size_t Size = 0;
    std::uint64_t FileSize = 0; // as the file system reported it at the open
};

// The read(2) the reader calls; a seam so tests can return short reads.
using TReadFunction = std::function<ssize_t(int fd, void* buffer, std::size_t count)>;

// Told each time more of a file has been read: text holds every byte read so
// far, already cut at a 0x00, and fileSize is the size the file system
// reports. Whatever looks at the new bytes here finds them still in the
// processor's cache. The text may move between calls, so nothing may keep a
// pointer into it.
using TBytesArrived = std::function<void(std::string_view text, std::uint64_t fileSize)>;

// Reads a data file whole, up to its first 0x00 byte. Only regular files are
// read: a FIFO or a device never blocks the program. A shared, non-blocking
// lock keeps out a file another process is writing under a lock. Any failure
// throws TFileOpenError with the name as given.
TFileBytes ReadDataFile(const std::string& fileName, const TReadFunction& read = {});
// The same, reading into `reuse` when it is large enough for the file and
// not much larger, so that a reload touches no fresh memory, and telling
// `arrived` about the bytes as they come.
TFileBytes ReadDataFile(const std::string& fileName, const TReadFunction& read, TByteBlock reuse,
    const TBytesArrived& arrived);

} // namespace pool
