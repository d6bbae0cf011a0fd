#include "pointerposition.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace {

// Qt 6 renamed the event's positions and deprecated the old names, which
// Qt 5.15 alone has.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)

QPointF widgetPosition(const QMouseEvent *event)
{
    return event->position();
}

QPointF windowPosition(const QMouseEvent *event)
{
    return event->scenePosition();
}

#else

QPointF widgetPosition(const QMouseEvent *event)
{
    return event->localPos();
}

QPointF windowPosition(const QMouseEvent *event)
{
    return event->windowPos();
}

#endif

// The nearest whole pixel, halves rounded up, negative ones included.
QPoint wholePixel(QPointF position)
{
    return QPoint(static_cast<int>(std::floor(position.x() + 0.5)),
                  static_cast<int>(std::floor(position.y() + 0.5)));
}

} // namespace

QPoint pixelInWidget(const QMouseEvent &event)
{
    return wholePixel(widgetPosition(&event));
}

// Three things lie between the event and GL's window position:
// - Qt 5 hands a widget its position in whole logical pixels and keeps the
//   fraction only in the window position, Qt 6 keeps it in both, and an
//   event sent straight to the widget has the widget's own position in
//   both: the fraction taken against the window position's own whole pixel
//   suits every case.
// - Qt draws the GL image at the widget's offset in the window rounded to
//   device pixels; at a ratio that is not whole, the cursor's device pixel
//   must be counted from there, not from the offset scaled.
// - GL counts rows upwards from the bottom of the image, which is the
//   widget's device height rounded, while the GL viewport is that height cut
//   down to whole pixels: the rows in between lie above the viewport.
// Every rounding is the one wholePixel() does, so that a click gives the
// same pick whatever the toolkit's own rounding would do.
QPoint glWindowPosition(const QWidget &view, const QMouseEvent &event, GLint viewportHeight)
{
    const double ratio = view.devicePixelRatioF();
    const QPointF offset = view.mapTo(view.window(), QPoint(0, 0));
    const QPointF inWindowPosition = windowPosition(&event);
    const QPointF fraction = inWindowPosition - wholePixel(inWindowPosition);
    const QPointF inWindow = offset + pixelInWidget(event) + fraction;
    const QPoint device = wholePixel(inWindow * ratio) - wholePixel(offset * ratio);
    const QPoint image = wholePixel(QPointF(view.width(), view.height()) * ratio);
    const int rowsAboveViewport = image.y() - int(view.height() * ratio);
    return QPoint(device.x(), viewportHeight + rowsAboveViewport - device.y());
}
