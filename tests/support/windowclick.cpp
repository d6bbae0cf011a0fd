#include "windowclick.h"

#include <QTest>
#include <QWindow>

void leftClickAtDevicePixel(QWindow *window, const QPointF &devicePosition)
{
    // Clicks far apart in time, so two in a row never make a double click.
    static int timestamp = 0;
    const QPointF logical = devicePosition / window->devicePixelRatio();
    const QPointF global = QPointF(window->mapToGlobal(QPoint(0, 0))) + logical;
    timestamp += 10000;
    qt_handleMouseEvent(window, logical, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, timestamp);
    timestamp += 100;
    qt_handleMouseEvent(window, logical, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, timestamp);
}
