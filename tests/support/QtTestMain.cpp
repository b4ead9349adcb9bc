// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ErrorBoxes.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// Qt tests share one offscreen application; error boxes are collected by the
// tests instead of waiting for a click.
int main(int argc, char** argv)
{
    // Windows that draw write their records like the real program, but to a
    // private folder, in memory where there is one: thousands of flushes to a
    // real disk would slow the soak to a crawl, and the user's own records
    // stay untouched.
    const char* const base = std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string state = std::string(base) + "/tessaran-test-state-XXXXXX";
    const bool privateState = ::mkdtemp(state.data()) != nullptr;
    if (privateState) {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        // Settings too, so switching sound on in a test leaves the user's own alone.
        ::setenv("XDG_CONFIG_HOME", state.c_str(), 1);
    }
    // No test may play on the desktop's sound server; one that wants sound
    // brings a server of its own.
    ::setenv("PULSE_SERVER", "unix:/nonexistent/tessaran-test-pulse", 1);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    support::FailOnErrorBoxes();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (privateState)
        std::filesystem::remove_all(state, ignored);
    return result;
}
