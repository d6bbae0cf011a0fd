#include "desktopidentity.h"
#include "mainwindow.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareApplication();

    QApplication application(argc, argv);
    applyDesktopIdentity();
    MainWindow window;
    window.show();
    return application.exec();
}
