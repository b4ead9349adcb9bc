#include "ErrorBoxes.h"

#include <QApplication>
#include <gtest/gtest.h>

// Qt tests share one offscreen application; error boxes are collected by the
// tests instead of waiting for a click.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    support::FailOnErrorBoxes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
