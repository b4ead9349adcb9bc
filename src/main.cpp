/*
 * Shows the main form and runs Qt's event loop, reporting exceptions that reach it.
 */
#include "MainForm.h"

#include "platform/ErrorHandler.h"
#include "pool/Errors.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Declared outside the try, so it outlives the form and still exists while a handler reports.
    QApplication app(argc, argv);
    try {
        TForm1 form;
        form.show();
        app.exec();
    } catch (const pool::Error& error) {
        platform::ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        platform::ReportError(QString());
    }
    return 0;
}
