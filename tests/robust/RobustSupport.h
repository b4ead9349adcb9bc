#pragma once

#include "platform/ErrorHandler.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#define TESSARAN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARAN_UNDER_ASAN 1
#endif
#endif
#ifndef TESSARAN_UNDER_ASAN
#define TESSARAN_UNDER_ASAN 0
#endif

namespace robust {

constexpr bool UnderAsan = TESSARAN_UNDER_ASAN != 0;

// Time limits are for the optimised build; the sanitizers slow everything down.
constexpr double SlowDown = UnderAsan ? 4.0 : 1.0;

// Collects error boxes for the life of a test, then puts back the reporter
// that fails any test seeing an unexpected one.
class ErrorBoxes {
public:
    ErrorBoxes()
    {
        platform::SetErrorReporter([this](const QString& text, const QString&) { texts_ << text; });
    }
    ~ErrorBoxes()
    {
        platform::SetErrorReporter([](const QString& text, const QString&) { ADD_FAILURE() << "unexpected error box: " << text.toStdString(); });
    }
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    const QStringList& Texts() const { return texts_; }
    void Clear() { texts_.clear(); }

private:
    QStringList texts_;
};

// The box a file that cannot be read gives.
inline QString CannotOpen(const std::string& path)
{
    return QStringLiteral("ファイル ") + QString::fromStdString(path) + QStringLiteral(" は開けません.");
}

// Counts entries byte by byte, written apart from the program's own scanner:
// CR LF, CR and LF each end a line, a final break adds no empty line and
// nothing from the first 0x00 on counts. Feed it in pieces; a CR at the end
// of one piece and an LF at the start of the next make one break.
class LineCounter {
public:
    void Feed(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (ended_)
                return;
            const bool lfAfterCr = afterCr_ && c == '\n';
            afterCr_ = false;
            if (lfAfterCr)
                continue;
            if (c == '\0') {
                ended_ = true;
            } else if (c == '\r' || c == '\n') {
                ++lines_;
                open_ = false;
                afterCr_ = c == '\r';
            } else {
                open_ = true;
            }
        }
    }
    long long Lines() const { return lines_ + (open_ ? 1 : 0); }

private:
    long long lines_ = 0;
    bool open_ = false;
    bool afterCr_ = false;
    bool ended_ = false;
};

inline long long CountLines(std::string_view bytes)
{
    LineCounter counter;
    counter.Feed(bytes);
    return counter.Lines();
}

// splitmix64: fast enough to make hundreds of megabytes of test data in a
// fraction of a second, and the same bytes for the same seed everywhere.
class FastRandom {
public:
    explicit FastRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A value from 0 to n - 1 (n > 0).
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }

private:
    std::uint64_t state_;
};

inline long long EnvCount(const char* name, long long fallback)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return fallback;
    return std::strtoll(value, nullptr, 10);
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace robust
