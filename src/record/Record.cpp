// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/Record.h"

#include "pool/FileReader.h"
#include "record/RecordFolder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace {

pool::TMessage UnreadableMessage(const std::string& path)
{
    return {pool::TMessageKind::RecordUnreadable, {path}};
}

// One write; a short one counts as a failure, as the rest would land as a
// separate piece that a crash could tear from the first.
bool WriteAll(int fd, const std::string& bytes)
{
    ssize_t written;
    do
        written = ::write(fd, bytes.data(), bytes.size());
    while (written < 0 && errno == EINTR);
    if (written >= 0 && static_cast<std::size_t>(written) != bytes.size())
        errno = ENOSPC;
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

void WriteToStandardError(const pool::TMessage& message)
{
    const std::string line = message.Text() + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace

TRecord ReadRecord(const std::string& path)
{
    pool::TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw TRecordError(UnreadableMessage(path));
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw TRecordError(UnreadableMessage(path));
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return ParseRecord(text, path);
}

std::string RecordOfSeal(const std::string& folder, const std::string& seal)
{
    DIR* dir = folder.empty() || seal.empty() ? nullptr : ::opendir(folder.c_str());
    if (dir == nullptr)
        return {};
    constexpr std::string_view Suffix = ".record.csv";
    std::string newest;
    struct timespec newestTime {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= Suffix.size() || !name.ends_with(Suffix))
            continue;
        const std::string path = folder + "/" + std::string(name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // The seal is in the header: a look at the file's start passes over
        // every other record without reading it whole.
        {
            pool::TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
            char head[16384];
            const ssize_t got = fd.Get() < 0 ? -1 : ::pread(fd.Get(), head, sizeof head, 0);
            if (got <= 0 || std::string_view(head, static_cast<std::size_t>(got)).find(seal) == std::string_view::npos)
                continue;
        }
        try {
            const TRecord found = ReadRecord(path);
            if (!found.Seal || found.Seal->Seal != seal)
                continue;
        } catch (const TRecordError&) {
            continue;
        }
        const auto key = std::make_pair(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        if (newest.empty() || key > std::make_pair(newestTime.tv_sec, newestTime.tv_nsec)) {
            newest = path;
            newestTime = info.st_mtim;
        }
    }
    ::closedir(dir);
    return newest;
}

TRecordWriter::TRecordWriter(TRecordOptions options)
    : enabled_(options.Enabled),
      folder_(options.Folder ? std::move(*options.Folder) : RecordsFolder()),
      warn_(options.Warn ? std::move(options.Warn) : WriteToStandardError),
      now_(options.Now ? std::move(options.Now) : [] { return std::time(nullptr); })
{
}

TRecordWriter::~TRecordWriter()
{
    Close();
}

void TRecordWriter::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void TRecordWriter::Stop()
{
    Close();
    active_ = false;
    failed_ = false;
    continuing_ = false;
    path_.clear();
    order_ = 0;
    voided_.clear();
    resumed_.clear();
    header_ = TRecordHeader();
    version_ = CurrentVersion;
}

void TRecordWriter::Start(TRecordSource source, std::optional<std::uint64_t> generator, std::optional<TPrizeListSource> prizes,
    std::optional<TRecordSeal> seal)
{
    Stop();
    header_.Source = std::move(source);
    header_.Prizes = std::move(prizes);
    header_.Seal = std::move(seal);
    header_.Generator = generator;
    header_.Loaded = now_();
    active_ = enabled_;
}

void TRecordWriter::Continue(const std::string& path, const TRecord& record, std::optional<std::uint64_t> generator)
{
    Stop();
    header_.Source = record.Source;
    header_.Prizes = record.Prizes;
    version_ = record.Version;
    active_ = enabled_;
    continuing_ = true;
    path_ = path;
    order_ = record.Rows.size();
    for (const TRecordRow& row : record.Rows)
        voided_.push_back(row.Voided);
    AppendResumedRow(resumed_, version_, now_(), generator);
    if (!active_)
        return;
    // The record named on the command line, followed where a link leads.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        Fail(path, errno);
        return;
    }
    // A row cut off by the crash would run into the next one.
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && static_cast<std::uint64_t>(info.st_size) > record.ValidLength
        && (::ftruncate(fd_, static_cast<off_t>(record.ValidLength)) != 0 || ::fdatasync(fd_) != 0))
        Fail(path, errno);
}

void TRecordWriter::Fail(const std::string& where, int error)
{
    Close();
    failed_ = true;
    if (where.empty())
        warn_({pool::TMessageKind::RecordNoHomeFolder, {}});
    else
        warn_({pool::TMessageKind::RecordCannotBeWritten, {where, std::strerror(error)}});
}

// Makes the folder and the file; the header goes out with the first row.
bool TRecordWriter::Open(std::string& header)
{
    if (folder_.empty()) {
        Fail({}, ENOENT);
        return false;
    }
    if (!MakePrivateFolders(folder_)) {
        Fail(folder_, errno);
        return false;
    }
    for (int attempt = 1; fd_ < 0; ++attempt) {
        // Two loads of one file in the same second get a number after the time.
        path_ = RecordPath(folder_, header_.Loaded, attempt, header_.Source.DataFile);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
        if (fd_ < 0 && (errno != EEXIST || attempt >= 100)) {
            Fail(path_, errno);
            path_.clear();
            return false;
        }
    }
    header.clear();
    AppendHeader(header, header_);
    return true;
}

// The header of a new file, or the resume's row, goes out in the same write
// as the row, so neither can be left on the disk without the other.
bool TRecordWriter::WriteRow(const std::string& row)
{
    std::string& out = row_;
    const bool first = fd_ < 0;
    if (first && (continuing_ || !Open(out)))
        return false;
    if (!first)
        out.clear();
    out += resumed_;
    out += row;
    if (!WriteAll(fd_, out) || ::fdatasync(fd_) != 0) {
        const int error = errno;
        // A new file without its header would only confuse a later resume.
        if (first)
            ::unlink(path_.c_str());
        Fail(path_, error);
        return false;
    }
    resumed_.clear();
    if (first) {
        // The new file's name must survive a power cut as well as its bytes.
        const std::string folder = path_.substr(0, path_.rfind('/'));
        pool::TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.Get() < 0 || ::fsync(dir.Get()) != 0) {
            Fail(folder, errno);
            return false;
        }
    }
    return true;
}

void TRecordWriter::WriteHeader() noexcept
{
    if (!active_ || failed_ || fd_ >= 0)
        return;
    try {
        WriteRow({});
    } catch (...) {
        Fail(path_, ENOMEM);
    }
}

void TRecordWriter::Append(std::uint64_t line, const std::vector<std::string>& fields, std::string_view prize) noexcept
{
    if (!active_ || failed_)
        return;
    try {
        cells_.clear();
        AppendDrawRow(cells_, version_, order_ + 1, now_(), line, prize, fields);
        if (!WriteRow(cells_))
            return;
        ++order_;
        voided_.push_back(false);
    } catch (...) {
        Fail(path_, ENOMEM);
    }
}

void TRecordWriter::AppendVoid(std::uint64_t order) noexcept
{
    if (!active_ || failed_ || order == 0 || order > order_ || voided_[order - 1])
        return;
    try {
        cells_.clear();
        AppendVoidRow(cells_, order, now_());
        if (WriteRow(cells_))
            voided_[order - 1] = true;
    } catch (...) {
        Fail(path_, ENOMEM);
    }
}

} // namespace record
