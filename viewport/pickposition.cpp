#include "pickposition.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

QPoint roundHalfUp(const QPointF &point)
{
    return QPoint(roundHalfUp(point.x()), roundHalfUp(point.y()));
}

// Three things lie between the event and GL's window position:
// - Qt hands a widget its position in whole logical pixels and keeps the
//   fraction only in the window position; an event sent straight to the
//   widget has the widget's own position in both, so the fraction is taken
//   against the window position's own whole pixels, which works for both.
// - Qt draws the GL image at the widget's offset in the window rounded to
//   device pixels; at a ratio that is not whole, the cursor's device pixel
//   must be counted from there, not from the offset scaled.
// - GL counts rows upwards from the bottom of the image, which is the
//   widget's device height rounded, while the GL viewport is that height cut
//   down to whole pixels: the rows in between lie above the viewport.
// Every rounding here is done one way, so that the same click gives the
// same pick whatever the toolkit's own rounding does.
QPoint glWindowPosition(const QWidget &viewport, const QMouseEvent &event, GLint viewportHeight)
{
    const double ratio = viewport.devicePixelRatioF();
    const QPointF offset = viewport.mapTo(viewport.window(), QPoint(0, 0));
    const QPointF fraction = event.windowPos() - QPointF(roundHalfUp(event.windowPos()));
    const QPointF inWindow = offset + QPointF(roundHalfUp(event.localPos())) + fraction;
    const QPoint device = roundHalfUp(inWindow * ratio) - roundHalfUp(offset * ratio);
    const int rowsAboveViewport =
        roundHalfUp(viewport.height() * ratio) - int(viewport.height() * ratio);
    return QPoint(device.x(), viewportHeight + rowsAboveViewport - device.y());
}
