// The sizes desktops ask a window's icon at, set down here rather than
// read from the build, so that a size the build stops drawing is missed.
#ifndef DESKTOPICONSIZES_H
#define DESKTOPICONSIZES_H

#include <QList>

// Smallest first: 16 and 32 for title bars and panels, 64 and 128 for task
// switchers and docks, which draw a missing size scaled up from a smaller one.
QList<int> desktopIconSizes();

#endif // DESKTOPICONSIZES_H
