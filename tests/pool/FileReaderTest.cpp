// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryList.h"
#include "pool/Errors.h"
#include "pool/FileReader.h"

#include "LockHolder.h"
#include "TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using support::LockHolder;
using support::TempDir;

std::string Read(const std::string& name, const pool::TReadFunction& read = {})
{
    pool::TFileBytes file = pool::ReadDataFile(name, read);
    return std::string(file.Data.Get(), file.Size);
}

void ExpectOpenError(const std::string& name)
{
    try {
        Read(name);
        ADD_FAILURE() << "opened " << name;
    } catch (const pool::TFileOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "ファイル " + name + " は開けません");
    }
}

} // namespace

TEST(FileReader, FilesThatCannotBeOpenedNameTheFileAsGiven)
{
    TempDir dir;
    ExpectOpenError(dir.Path("missing.csv"));
    ExpectOpenError(dir.Path("100%s %d %n.csv")); // a name is never a format
    std::filesystem::create_directory(dir.Path("data.csv"));
    ExpectOpenError(dir.Path("data.csv"));
    ASSERT_EQ(::mkfifo(dir.Path("fifo.csv").c_str(), 0600), 0);
    ExpectOpenError(dir.Path("fifo.csv")); // must not block waiting for a writer
    std::filesystem::create_symlink("/dev/zero", dir.Path("zero.csv"));
    ExpectOpenError(dir.Path("zero.csv"));
}

TEST(FileReader, FileLockedForWritingByAnotherProcessCannotBeOpened)
{
    TempDir dir;
    const std::string path = dir.Write("data.csv", "a\nb\n");
    for (const bool recordLock : {true, false}) {
        SCOPED_TRACE(recordLock ? "fcntl lock" : "flock");
        LockHolder holder(path, recordLock ? LockHolder::Kind::RecordLock : LockHolder::Kind::Flock);
        EXPECT_TRUE(holder.Locked());
        ExpectOpenError(path);
        holder.Release();
        EXPECT_EQ(Read(path), "a\nb\n");
    }
}

TEST(FileReader, OtherReadersDoNotBlockALoad)
{
    TempDir dir;
    const std::string path = dir.Write("data.csv", "a\n");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(Read(path), "a\n");
    ::close(fd);
}

TEST(FileReader, ShortReadsUseOnlyTheBytesRead)
{
    TempDir dir;
    const std::string path = dir.Write("data.csv", "alpha\nbeta\ngamma\n");
    // Three bytes at a time still reads everything.
    EXPECT_EQ(Read(path, [](int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, std::min<std::size_t>(count, 3)); }),
              "alpha\nbeta\ngamma\n");
    // The file ends early (it shrank under us): the bytes read are the file.
    int calls = 0;
    EXPECT_EQ(Read(path, [&](int fd, void* buffer, std::size_t) { return ++calls == 1 ? ::read(fd, buffer, 8) : 0; }), "alpha\nbe");
    // A read error after the open is a failed load, not a silently shorter pool.
    calls = 0;
    EXPECT_THROW(Read(path, [&](int fd, void* buffer, std::size_t) -> ssize_t {
        if (++calls == 1)
            return ::read(fd, buffer, 4);
        errno = EIO;
        return -1;
    }), pool::TFileOpenError);
}

TEST(FileReader, StopsAtTheFirstZeroByte)
{
    TempDir dir;
    const std::string path = dir.Path("sparse.csv");
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_EQ(::write(fd, "a,b\n", 4), 4);
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0); // a gigabyte of holes
        ::close(fd);
    }
    pool::TFileBytes file = pool::ReadDataFile(path);
    EXPECT_LT(file.Size, std::size_t{16} << 20);
    const pool::TEntryList list = pool::TEntryList::FromFile(std::move(file));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0), "a,b");
}

TEST(FileReader, ReadsFilesThatGrowPastTheirReportedSize)
{
    // Files under /proc report a size of 0 but have content.
    EXPECT_FALSE(Read("/proc/self/status").empty());
}
