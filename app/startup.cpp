#include "startup.h"

#include "surface.h"

#include <QCoreApplication>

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
}
