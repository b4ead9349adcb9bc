// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens the window with a 480 × 320 client area at whatever scale the
// environment sets, reveals the four fields of the entry in the file named
// on the command line and prints, in device pixels, the stage's size and the
// box of the pixels each field changed as the window shows them:
//   stage WIDTH HEIGHT SAME   (SAME: 1 when the window shows the stage pixel for pixel)
//   field N LEFT TOP RIGHT BOTTOM
#include "MainForm.h"

#include "FormHook.h"
#include "platform/ErrorHandler.h"
#include "presentation/AudienceView.h"

#include <QApplication>
#include <QMenuBar>
#include <cstdio>

namespace {

QImage Grab(TForm1& form)
{
    QCoreApplication::processEvents();
    QImage image = form.View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

QRect Changed(const QImage& before, const QImage& after)
{
    QRect box;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stage_probe DATAFILE\n");
        return 2;
    }
    int errors = 0;
    platform::SetErrorReporter([&errors](const QString& text, const QString&) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
        ++errors;
    });

    TForm1 form;
    form.Dispatch().Run(TCommand::ShowMenu); // no menu bar: the client area is the whole window
    form.resize(480, 320);
    form.show();
    QCoreApplication::processEvents();
    form.Session().Load(argv[1]);

    QImage before = Grab(form);
    const QImage& stage = form.View()->Shown();
    std::printf("stage %d %d %d\n", stage.width(), stage.height(), before == stage ? 1 : 0);
    for (int field = 0; field < 4; ++field) {
        support::ShowNextField(form);
        for (int step = 0; step < presentation::FadeSteps; ++step)
            TForm1TestHook::Sequence(form).TimerTimer();
        const QImage after = Grab(form);
        const QRect box = Changed(before, after);
        std::printf("field %d %d %d %d %d\n", field, box.left(), box.top(), box.right(), box.bottom());
        before = after;
    }
    return errors == 0 ? 0 : 1;
}
