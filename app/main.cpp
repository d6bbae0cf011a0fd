#include "glformat.h"
#include "mainwindow.h"

#include <QApplication>
#include <QSurfaceFormat>

int main(int argc, char *argv[])
{
    // The viewport's context is created from the default format, which must
    // be set before the application object exists.
    QSurfaceFormat::setDefaultFormat(viewportSurfaceFormat());

    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    return application.exec();
}
