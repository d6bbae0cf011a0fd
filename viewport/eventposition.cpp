#include "eventposition.h"

#include <QMouseEvent>

#include <cmath>

// Qt 6 renamed the event's positions and deprecated the old names, which
// Qt 5.15 alone has.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)

QPointF positionInWidget(const QMouseEvent *event)
{
    return event->position();
}

QPointF positionInWindow(const QMouseEvent *event)
{
    return event->scenePosition();
}

#else

QPointF positionInWidget(const QMouseEvent *event)
{
    return event->localPos();
}

QPointF positionInWindow(const QMouseEvent *event)
{
    return event->windowPos();
}

#endif

QPoint wholePixel(QPointF position)
{
    return QPoint(static_cast<int>(std::floor(position.x() + 0.5)),
                  static_cast<int>(std::floor(position.y() + 0.5)));
}
