// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <sys/types.h>

namespace support {

// Holds a write lock on a file from another process until released or
// destroyed: a lock this process took itself would not keep its own open out.
class LockHolder {
public:
    enum class Kind { Flock, RecordLock };

    LockHolder(const std::string& path, Kind kind);
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Whether the other process got the lock.
    bool Locked() const { return locked_; }
    // Ends the other process, and with it the lock.
    void Release();

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

} // namespace support
