// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ErrorBoxes.h"

#include "platform/ErrorHandler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace support {

// Swaps the platform's error reporter between two lambdas: one fails the running test, the other
// stores each box's text and title at matching indexes.
void FailOnErrorBoxes()
{
    platform::SetErrorReporter([](const QString& text, const QString&) { ADD_FAILURE() << "unexpected error box: " << text.toStdString(); });
}

ErrorBoxes::ErrorBoxes()
{
    // The lambda holds this, so the destructor must put the failing reporter back before the lists
    // go.
    platform::SetErrorReporter([this](const QString& text, const QString& title) {
        texts_ << text;
        titles_ << title;
    });
}

QString CannotOpen(const std::string& path)
{
    return QStringLiteral("ファイル ") + QString::fromStdString(path) + QStringLiteral(" は開けません.");
}

} // namespace support
