// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least a Qt program with a window and a menu bar takes to start, for
// startup_window.py to measure the program against: "ja" as the argument
// gives Japanese menus, whose glyphs cost a font look-up of their own.

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool japanese = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("ja");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaran"));
    const QStringList titles = japanese
        ? QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("表示(&V)"), QStringLiteral("ヘルプ(&H)")}
        : QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Help")};
    for (const QString& title : titles)
        window.menuBar()->addMenu(title)->addAction(japanese ? QStringLiteral("開く(&O)...\tCtrl+O") : QStringLiteral("&Open...\tCtrl+O"));
    window.setCentralWidget(new QWidget(&window));
    window.move(192, 107);
    window.resize(654, 565);
    window.show();
    return app.exec();
}
