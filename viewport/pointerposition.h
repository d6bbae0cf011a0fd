// Where a pointer event lies: in the receiving widget's logical pixels, as
// the navigation reads it, and in GL's window coordinates, as the selection
// pass takes it.
#ifndef POINTERPOSITION_H
#define POINTERPOSITION_H

#include <QPoint>

#include <GL/gl.h>

class QMouseEvent;
class QWidget;

// The receiving widget's logical pixel, halves rounded up on both sides of
// zero: what Qt 5 hands widgets. Qt 6 hands them the fraction as well, and
// its qRound takes negative halves away from zero.
QPoint pixelInWidget(const QMouseEvent &event);

// The event's position in the GL window coordinates of the GL widget it was
// delivered to: device pixels, x from the left, y upwards from the bottom of
// the GL viewport of viewportHeight rows, as gluPickMatrix takes it.
QPoint glWindowPosition(const QWidget &view, const QMouseEvent &event, GLint viewportHeight);

#endif // POINTERPOSITION_H
