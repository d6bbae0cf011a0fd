// A bare viewport shown on screen, and the pointer input a user gives it.
#ifndef VIEWPORTFIXTURE_H
#define VIEWPORTFIXTURE_H

#include "opengl.h"

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QStringList>

class ViewportFixture
{
public:
    struct PickReport
    {
        QByteArray written;
        QStringList messages;
    };

    explicit ViewportFixture(const QSize &size = QSize(1000, 500));

    opengl *widget();

    // Shows the viewport and returns once the resize has reached resizeGL
    // and one frame has stored the GL viewport that picks rely on.
    bool show();

    // The view as a resize leaves it: reset extents for the current size,
    // top view.
    static void resetView();

    void move(const QPointF &position, Qt::MouseButtons buttons = Qt::NoButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void press(const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons);
    void doubleClick(const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons);
    // A press and release of the button alone, as a plain click gives them.
    void click(const QPointF &position, Qt::MouseButton button);
    void wheel(const QPoint &angleDelta, const QPointF &position = QPointF(500, 250));

    // A left press and release. What the press wrote is taken from the pipe
    // as soon as it returns, without flushing stdio on the pick's behalf.
    PickReport leftClick(const QPointF &position);

    // The Level and ID lines of a hit dump, and those expected for objects
    // hit in that order; name 0 stands for the origin marker's unnamed record.
    static QStringList levelAndIdLines(const QStringList &messages);
    static QStringList expectedLevelAndIdLines(const QList<int> &names);

    // Whether anything but the black background lies within reach of centre.
    static bool drawnNear(const QImage &image, const QPoint &centre, int reach);

private:
    QPointF globalPosition(const QPointF &position);
    void sendMouse(QEvent::Type type, const QPointF &position, Qt::MouseButton button,
                   Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    opengl viewport;
    QSize size;
};

#endif // VIEWPORTFIXTURE_H
