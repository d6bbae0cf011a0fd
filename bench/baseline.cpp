// The baseline process: what any Qt program with a continuously repainted
// GL viewport of this size costs, to compare the real program against.
#include "clearwindow.h"
#include "surface.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    setApplicationSurfaceDefaults();
    QApplication application(argc, argv);
    ClearWindow window;
    window.show();
    return application.exec();
}
