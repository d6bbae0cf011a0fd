// The bare process: the main window's shape, chrome and surfaces around a
// viewport that only clears, to tell the scene's and the pick's cost from
// what the window itself costs.
#include "barewindow.h"
#include "desktopidentity.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication application(argc, argv);
    applyDesktopIdentity();
    BareWindow window;
    window.show();
    return application.exec();
}
