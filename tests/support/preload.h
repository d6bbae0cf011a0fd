// Libraries a test preloads into a program it starts, to watch or steer
// what the program asks of the toolkit or the GL driver.
#ifndef PRELOAD_H
#define PRELOAD_H

#include <QString>

// The LD_PRELOAD that adds the library after whatever the build already
// preloads into every test (the sanitizer build its GL driver), which must
// stay first.
QString preloadAfterTheBuilds(const QString &library);

#endif // PRELOAD_H
