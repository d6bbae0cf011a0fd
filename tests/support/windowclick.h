// A left click delivered to a top-level window the way the platform plugin
// delivers one: at a position in the window's device pixels, so the widget
// under it sees the position Qt makes of it, fraction and rounding included.
#ifndef WINDOWCLICK_H
#define WINDOWCLICK_H

#include <QPointF>

class QWindow;

void leftClickAtDevicePixel(QWindow *window, const QPointF &devicePosition);

#endif // WINDOWCLICK_H
