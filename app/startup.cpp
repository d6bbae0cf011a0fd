#include "startup.h"

#include "surface.h"

#include <QCoreApplication>

#include <csignal>

namespace {

// Qt 6 always draws icons at the screen's resolution; Qt 5 only when asked,
// and otherwise scales the logical-size rendering up, blurred.
void drawIconsAtScreenResolution()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
}

} // namespace

void prepareApplication()
{
    setApplicationSurfaceDefaults();
    drawIconsAtScreenResolution();

    // The console is a side channel: once its reader has gone, writes to it
    // fail and are dropped instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}
