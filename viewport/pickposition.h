// Where a click lies for the selection pass: from Qt's event positions in
// logical pixels to GL's window coordinates in device pixels.
#ifndef PICKPOSITION_H
#define PICKPOSITION_H

#include <QPoint>

#include <GL/gl.h>

class QMouseEvent;
class QWidget;

// The event's position in the GL window coordinates of the GL widget it was
// delivered to: device pixels, x from the left, y upwards from the bottom of
// the GL viewport of viewportHeight rows, as gluPickMatrix takes it.
QPoint glWindowPosition(const QWidget &view, const QMouseEvent &event, GLint viewportHeight);

#endif // PICKPOSITION_H
