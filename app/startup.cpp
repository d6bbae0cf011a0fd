#include "startup.h"

#include "glformat.h"

#include <QSurfaceFormat>

void prepareApplication()
{
    // The viewport's context is created from the default format, which must
    // be set before the application object exists.
    QSurfaceFormat::setDefaultFormat(viewportSurfaceFormat());
}
