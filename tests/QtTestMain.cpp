#include "platform/ErrorHandler.h"

#include <QApplication>
#include <gtest/gtest.h>

// Qt tests share one offscreen application; error boxes are collected by the
// tests instead of waiting for a click.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    platform::SetErrorReporter([](const QString& text, const QString&) { ADD_FAILURE() << "unexpected error box: " << text.toStdString(); });
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
