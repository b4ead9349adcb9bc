// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace {

// Ending of every record's file name.
constexpr std::string_view FileSuffix = ".record.csv";

// Local time for a file name: 2026-12-14_19-05-33.
std::string FileStamp(std::time_t time)
{
    std::tm local {};
    ::localtime_r(&time, &local);
    // Six ints at their widest take 11 characters each; with five separators and the closing zero
    // that makes 72 bytes, so the stamp fits whatever the year.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// A data file's name cut to fit a file name with the stamp in front, at a
// UTF-8 character's start.
std::string ShortBaseName(const std::string& dataFile)
{
    std::string base = dataFile.substr(dataFile.rfind('/') + 1);
    // With the 19-character stamp, its underscore and the 11-character suffix, 200 bytes make a
    // name of 231, which leaves room under the usual limit of 255 for an attempt number.
    constexpr std::size_t MaxBase = 200;
    if (base.size() > MaxBase) {
        std::size_t cut = MaxBase;
        // Bytes of the form 10xxxxxx continue a character. If a three-byte one starts at 199,
        // base[200] is such a byte and the cut moves back to 199, dropping the whole character.
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;
        base.resize(cut);
    }
    return base;
}

} // namespace

std::string RecordsFolder(const char* stateHome, const char* home)
{
    if (stateHome != nullptr && stateHome[0] == '/')
        return std::string(stateHome) + "/tessaran/records";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/tessaran/records";
    return {};
}

std::string SealsFolder(const char* stateHome, const char* home)
{
    std::string folder = RecordsFolder(stateHome, home);
    // Without this check an empty folder would turn into the relative path "seals", since npos + 1
    // is 0.
    if (!folder.empty())
        folder.replace(folder.rfind('/') + 1, std::string::npos, "seals");
    return folder;
}

std::string SealsFolder()
{
    std::string folder = RecordsFolder();
    if (!folder.empty())
        folder.replace(folder.rfind('/') + 1, std::string::npos, "seals");
    return folder;
}

std::string RecordsFolder()
{
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (home == nullptr || home[0] != '/') {
        struct passwd entry {};
        struct passwd* found = nullptr;
        // The strings of the entry live in this buffer, which ends with the block, so the home
        // folder is copied out to fromPasswd.
        char buffer[4096];
        // A user with no entry also returns 0, with found left null, so both are checked.
        if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_dir != nullptr)
            fromPasswd = found->pw_dir;
        // Still empty if the lookup failed; the overload then finds no leading slash and treats it
        // as no home.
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
        // Symbolic links are not followed, so a link or a folder with a record's ending is passed
        // over.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::string path = folder + "/" + std::string(name);
        const auto key = std::make_pair(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        // Equal times fall back to the greater path, so the answer does not depend on the order
        // readdir gives.
        if (newest.empty() || key > std::make_pair(newestTime.tv_sec, newestTime.tv_nsec)
            || (key == std::make_pair(newestTime.tv_sec, newestTime.tv_nsec) && path > newest)) {
            newest = path;
            newestTime = info.st_mtim;
        }
    }
    ::closedir(dir);
    return newest;
}

std::string RecordPath(const std::string& folder, std::time_t loaded, int attempt, const std::string& dataFile)
{
    return folder + "/" + FileStamp(loaded) + (attempt > 1 ? "-" + std::to_string(attempt) : "") + "_"
        + ShortBaseName(dataFile) + std::string(FileSuffix);
}

bool MakePrivateFolders(const std::string& folder)
{
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips the leading slash: "/a/b" makes "/a", then "/a/b".
        pos = folder.find('/', pos + 1);
        path = folder.substr(0, pos);
        if (path.empty())
            continue;
        // EEXIST is also what a plain file in the way gives, so the last part is checked with stat
        // below. A folder already there keeps its permissions.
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

} // namespace record
