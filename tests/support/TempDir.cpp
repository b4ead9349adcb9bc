// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempDir.h"

#include <cstdlib>
#include <fstream>

namespace support {

// Gives tests scratch space: TempDir owns a uniquely named folder that Write fills, and
// ScopedCurrentDir moves the process into a folder and back. Both destructors take filesystem
// errors in an error_code, so these are dropped instead of thrown.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaran-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable string.
    path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const
{
    const std::string path = Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes with this statement, so its buffer is flushed before the path is
    // returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& path)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(path);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

} // namespace support
