#include "desktopidentity.h"
#include "displayfailure.h"
#include "mainwindow.h"
#include "startup.h"
#include "viewportcontext.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareApplication();

    DisplayFailureReport displayFailure(argc, argv);
    QApplication application(argc, argv);
    displayFailure.release();
    applyDesktopIdentity();

    GLContextCheck glContexts;
    MainWindow window;
    if (!glContexts.show(window)) {
        return 1;
    }
    return application.exec();
}
