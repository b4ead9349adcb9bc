// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/Record.h"

#include "pool/EntryPool.h"
#include "pool/FileReader.h"
#include "pool/PrizeList.h"
#include "record/RecordFormat.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace {

// Concatenated, never formatted: a path may contain '%'.
std::string UnreadableMessage(const std::string& path)
{
    return "記録ファイル " + path + " は読めません";
}

std::string NotARecordMessage(const std::string& path)
{
    return "ファイル " + path + " は抽選の記録ではありません";
}

bool ParseNumber(const std::string& text, std::uint64_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool IsHexFingerprint(const std::string& text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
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

// Makes the folder and any missing parents, each private to the user.
bool MakeFolders(const std::string& folder)
{
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        path = folder.substr(0, pos);
        if (path.empty())
            continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// A data file's name cut to fit a file name with the stamp in front, at a
// UTF-8 character's start.
std::string ShortBaseName(const std::string& dataFile)
{
    std::string base = dataFile.substr(dataFile.rfind('/') + 1);
    constexpr std::size_t MaxBase = 200;
    if (base.size() > MaxBase) {
        std::size_t cut = MaxBase;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;
        base.resize(cut);
    }
    return base;
}

void WriteToStandardError(const std::string& message)
{
    const std::string line = message + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace

std::string NoRecordMessage()
{
    return "再開できる抽選の記録がありません";
}

std::string DataFileMissingMessage(std::string_view dataFile)
{
    return "記録にあるデータファイル " + std::string(dataFile) + " は開けません";
}

std::string DataFileChangedMessage(std::string_view dataFile)
{
    return "データファイル " + std::string(dataFile) + " は記録の後で変更されています";
}

std::string PrizeListMissingMessage(std::string_view prizeList)
{
    return "記録にある賞品リスト " + std::string(prizeList) + " は開けません";
}

TRecord ParseRecord(std::string_view text, const std::string& path)
{
    // Records from before the byte order mark was written read the same.
    const std::size_t bom = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    text.remove_prefix(bom);
    std::vector<TCsvRow> rows;
    if (!SplitCsvRows(text, rows)) {
        // Only the row being written when the program died may be broken:
        // past the last whole row there is at most its own closing line feed.
        const std::size_t whole = rows.empty() ? 0 : rows.back().End;
        const std::size_t feed = text.find('\n', whole);
        if (feed != std::string_view::npos && feed + 1 < text.size() && text.substr(whole).find('\0') == std::string_view::npos)
            throw TRecordError(NotARecordMessage(path));
    }
    const auto refuse = [&] { return TRecordError(NotARecordMessage(path)); };
    std::size_t next = 0;
    const auto isRow = [&](std::string_view name) { return next < rows.size() && !rows[next].Cells.empty() && rows[next].Cells[0] == name; };
    const auto cell = [&](std::string_view name) -> std::string& {
        if (!isRow(name) || rows[next].Cells.size() != 2)
            throw refuse();
        return rows[next++].Cells[1];
    };
    TRecord record;
    const std::string& version = cell(Magic);
    if (version != Version && version != Version1)
        throw refuse();
    record.Version = version == Version ? 2 : 1;
    record.Source.DataFile = cell("data file");
    if (!ParseNumber(cell("size"), record.Source.Size))
        throw refuse();
    record.Source.Fingerprint = cell("xxh3-128");
    if (!IsHexFingerprint(record.Source.Fingerprint) || record.Source.DataFile.empty())
        throw refuse();
    if (record.Version == 2 && isRow("prize list")) {
        TPrizeListSource prizes;
        prizes.File = cell("prize list");
        if (!ParseNumber(cell("prize list size"), prizes.Size))
            throw refuse();
        prizes.Fingerprint = cell("prize list xxh3-128");
        if (!IsHexFingerprint(prizes.Fingerprint) || prizes.File.empty())
            throw refuse();
        record.Prizes = std::move(prizes);
    }
    // A stretch's start: its name and time, then the generator's state in
    // version 2 when the writer was told it.
    const auto stretch = [&](std::vector<std::string>& cells) {
        TRecordStretch start;
        std::uint64_t state = 0;
        if (cells.size() == 4 && record.Version == 2 && cells[2] == "generator" && ParseStateHex(cells[3], state))
            start.Generator = state;
        else if (cells.size() != 2)
            throw refuse();
        start.Time = std::move(cells[1]);
        start.AfterRows = record.Rows.size();
        record.Stretches.push_back(std::move(start));
    };
    if (!isRow("loaded"))
        throw refuse();
    stretch(rows[next++].Cells);
    record.Loaded = record.Stretches.back().Time;
    const std::size_t columns = record.Version == 2 ? 4 : 3;
    if (!isRow("order") || rows[next].Cells.size() < columns || (record.Version == 2 && rows[next].Cells[3] != "prize"))
        throw refuse();
    record.ValidLength = bom + rows[next].End;
    for (std::size_t i = next + 1; i < rows.size(); ++i) {
        std::vector<std::string>& cells = rows[i].Cells;
        record.ValidLength = bom + rows[i].End;
        if (!cells.empty() && cells[0].starts_with(VoidPrefix)) {
            TRecordVoid voided;
            if (cells.size() != 2 || !ParseNumber(cells[0].substr(VoidPrefix.size()), voided.Order) || voided.Order == 0
                || voided.Order > record.Rows.size() || record.Rows[voided.Order - 1].Voided)
                throw refuse();
            record.Rows[voided.Order - 1].Voided = true;
            voided.Time = std::move(cells[1]);
            voided.AfterRows = record.Rows.size();
            record.Voids.push_back(std::move(voided));
            continue;
        }
        if (record.Version == 2 && !cells.empty() && cells[0] == Resumed) {
            stretch(cells);
            continue;
        }
        TRecordRow row;
        if (cells.size() < columns || !ParseNumber(cells[0], row.Order) || row.Order != record.Rows.size() + 1
            || !ParseNumber(cells[2], row.Line) || row.Line == 0)
            throw refuse();
        row.Time = std::move(cells[1]);
        if (record.Version == 2)
            row.Prize = std::move(cells[3]);
        row.Fields.assign(std::make_move_iterator(cells.begin() + static_cast<long>(columns)), std::make_move_iterator(cells.end()));
        record.Rows.push_back(std::move(row));
    }
    return record;
}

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

std::string RecordsFolder(const char* stateHome, const char* home)
{
    if (stateHome != nullptr && stateHome[0] == '/')
        return std::string(stateHome) + "/tessaran/records";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/tessaran/records";
    return {};
}

std::string RecordsFolder()
{
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (home == nullptr || home[0] != '/') {
        struct passwd entry {};
        struct passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_dir != nullptr)
            fromPasswd = found->pw_dir;
        home = fromPasswd.c_str();
    }
    return RecordsFolder(std::getenv("XDG_STATE_HOME"), home);
}

std::string NewestRecord(const std::string& folder)
{
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (dir == nullptr)
        return {};
    std::string newest;
    struct timespec newestTime {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= FileSuffix.size() || !name.ends_with(FileSuffix))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::string path = folder + "/" + std::string(name);
        const auto key = std::make_pair(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        if (newest.empty() || key > std::make_pair(newestTime.tv_sec, newestTime.tv_nsec)
            || (key == std::make_pair(newestTime.tv_sec, newestTime.tv_nsec) && path > newest)) {
            newest = path;
            newestTime = info.st_mtim;
        }
    }
    ::closedir(dir);
    return newest;
}

void TakeOutDrawn(pool::TEntryPool& pool, const TRecord& record)
{
    bool same = pool.FileSize() == record.Source.Size && pool.Fingerprint().Hex() == record.Source.Fingerprint;
    for (std::size_t i = 0; same && i < record.Rows.size(); ++i)
        same = pool.RemoveLine(record.Rows[i].Line);
    if (!same) {
        pool.Clear();
        throw TRecordError(DataFileChangedMessage(record.Source.DataFile));
    }
}

void CheckPrizeList(const TRecord& record, const pool::TPrizeList* found)
{
    if (record.Prizes && found == nullptr)
        throw TRecordError(PrizeListMissingMessage(record.Prizes->File));
    if (found == nullptr)
        return;
    if (!record.Prizes || found->FileSize() != record.Prizes->Size || found->Fingerprint().Hex() != record.Prizes->Fingerprint) {
        const std::string file = record.Prizes ? record.Prizes->File : pool::TPrizeList::PathBeside(record.Source.DataFile);
        throw TRecordError("賞品リスト " + file + " は記録の後で変更されています");
    }
}

TRecordWriter::TRecordWriter() : Folder(RecordsFolder()), Warn(WriteToStandardError), Now([] { return std::time(nullptr); })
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
    prizes_.reset();
    generator_.reset();
    version_ = 2;
}

void TRecordWriter::Start(TRecordSource source, std::optional<std::uint64_t> generator, std::optional<TPrizeListSource> prizes)
{
    Stop();
    source_ = std::move(source);
    prizes_ = std::move(prizes);
    generator_ = generator;
    loaded_ = Now();
    active_ = Enabled;
}

void TRecordWriter::Continue(const std::string& path, const TRecord& record, std::optional<std::uint64_t> generator)
{
    Stop();
    source_ = record.Source;
    prizes_ = record.Prizes;
    version_ = record.Version;
    active_ = Enabled;
    continuing_ = true;
    path_ = path;
    order_ = record.Rows.size();
    for (const TRecordRow& row : record.Rows)
        voided_.push_back(row.Voided);
    if (version_ == 2) {
        AppendQuoted(resumed_, Resumed);
        resumed_ += ",\"" + LocalIsoTime(Now()) + '"';
        if (generator)
            resumed_ += ",\"generator\",\"" + StateHex(*generator) + '"';
        resumed_ += '\n';
    }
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
    const std::string reason = where.empty() ? std::string("ホーム フォルダーがありません") : where + ": " + std::strerror(error);
    Warn("抽選の記録を書き込めません (" + reason + ")。この読み込みの抽選は記録されません");
}

// Makes the folder and the file; the header goes out with the first row.
bool TRecordWriter::Open(std::string& header)
{
    if (Folder.empty()) {
        Fail({}, ENOENT);
        return false;
    }
    if (!MakeFolders(Folder)) {
        Fail(Folder, errno);
        return false;
    }
    const std::string stamp = FileStamp(loaded_);
    const std::string base = ShortBaseName(source_.DataFile);
    for (int attempt = 1; fd_ < 0; ++attempt) {
        // Two loads of one file in the same second get a number after the time.
        path_ = Folder + "/" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "") + "_" + base + std::string(FileSuffix);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
        if (fd_ < 0 && (errno != EEXIST || attempt >= 100)) {
            Fail(path_, errno);
            path_.clear();
            return false;
        }
    }
    header.assign(ByteOrderMark);
    AppendQuoted(header, Magic);
    header += ",";
    header += Version;
    header += "\n\"data file\",";
    AppendQuoted(header, source_.DataFile);
    header += "\n\"size\",\"" + std::to_string(source_.Size) + "\"\n\"xxh3-128\",\"" + source_.Fingerprint + "\"\n";
    if (prizes_) {
        header += "\"prize list\",";
        AppendQuoted(header, prizes_->File);
        header += "\n\"prize list size\",\"" + std::to_string(prizes_->Size) + "\"\n\"prize list xxh3-128\",\""
            + prizes_->Fingerprint + "\"\n";
    }
    header += "\"loaded\",\"" + LocalIsoTime(loaded_) + '"';
    if (generator_)
        header += ",\"generator\",\"" + StateHex(*generator_) + '"';
    header += "\n\"order\",\"time\",\"line\",\"prize\",\"field 1\",\"field 2\",\"field 3\",\"field 4\"\n";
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

void TRecordWriter::Append(std::uint64_t line, const std::vector<std::string>& fields, std::string_view prize) noexcept
{
    if (!active_ || failed_)
        return;
    try {
        cells_.clear();
        cells_ += '"' + std::to_string(order_ + 1) + "\",\"" + LocalIsoTime(Now()) + "\",\"" + std::to_string(line) + '"';
        if (version_ == 2) {
            cells_ += ',';
            AppendQuoted(cells_, prize);
        }
        for (const std::string& field : fields) {
            cells_ += ',';
            AppendQuoted(cells_, field);
        }
        cells_ += '\n';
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
        AppendQuoted(cells_, std::string(VoidPrefix) + std::to_string(order));
        cells_ += ",\"" + LocalIsoTime(Now()) + "\"\n";
        if (WriteRow(cells_))
            voided_[order - 1] = true;
    } catch (...) {
        Fail(path_, ENOMEM);
    }
}

} // namespace record
