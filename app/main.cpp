/*
 * Runs the main window's event loop once a guard, made first, has seen the display and GL context
 * succeed.
 */
#include "desktopidentity.h"
#include "mainwindow.h"
#include "startup.h"
#include "startupguard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StartupGuard guard(argc, argv);
    prepareApplication();

    QApplication application(argc, argv);
    applyDesktopIdentity();
    guard.displayOpened();

    // Declared after the application, so it is destroyed first: no widget may outlive the
    // application object.
    MainWindow window;
    if (!guard.showWindow(window)) {
        return 1;
    }
    return application.exec();
}
