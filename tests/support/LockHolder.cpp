// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LockHolder.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

LockHolder::LockHolder(const std::string& path, Kind kind)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        // Non-blocking: a lock someone else already holds is a broken test,
        // not a reason to hang it.
        const int fd = ::open(path.c_str(), O_RDWR);
        bool locked = false;
        if (kind == Kind::Flock) {
            locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        } else {
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            locked = ::fcntl(fd, F_SETLK, &lock) == 0;
        }
        (void)!::write(ready[1], locked ? "y" : "n", 1);
        for (;;)
            ::pause();
    }
    char answer = 'n';
    if (pid_ > 0 && ::read(ready[0], &answer, 1) != 1)
        answer = 'n';
    ::close(ready[0]);
    ::close(ready[1]);
    locked_ = answer == 'y';
}

void LockHolder::Release()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    locked_ = false;
}

} // namespace support
