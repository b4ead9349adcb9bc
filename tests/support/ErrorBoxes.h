// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace support {

// From now on an error box fails the running test instead of waiting for a
// click.
void FailOnErrorBoxes();

// Collects error boxes for the life of a test, then goes back to failing on
// them.
class ErrorBoxes {
public:
    ErrorBoxes();
    ~ErrorBoxes() { FailOnErrorBoxes(); }
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    const QStringList& Texts() const { return texts_; }
    const QStringList& Titles() const { return titles_; }
    void Clear()
    {
        texts_.clear();
        titles_.clear();
    }

private:
    QStringList texts_;
    QStringList titles_;
};

// The box a file that cannot be read gives.
QString CannotOpen(const std::string& path);

// How long a test waits with QTest::qWaitFor for what the event loop is to
// bring about, in milliseconds: a fault runs it out, a busy machine never does.
constexpr int WaitLimit = 60'000;

} // namespace support
