/*
 * Appends a library to the colon-separated LD_PRELOAD list of the current environment.
 */
#include "preload.h"

#include <QtGlobal>

QString preloadAfterTheBuilds(const QString &library)
{
    const QString preload = qEnvironmentVariable("LD_PRELOAD");
    return preload.isEmpty() ? library : preload + QLatin1Char(':') + library;
}
