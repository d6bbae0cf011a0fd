// Where a pointer event happened, under the names every supported Qt has.
#ifndef EVENTPOSITION_H
#define EVENTPOSITION_H

#include <QPoint>
#include <QPointF>

class QMouseEvent;

// In the receiving widget's logical pixels.
QPointF positionInWidget(const QMouseEvent *event);

// In the logical pixels of the window the widget lies in.
QPointF positionInWindow(const QMouseEvent *event);

// The nearest whole pixel, halves rounded up, negative ones included: what
// Qt 5 hands widgets. Qt 6 hands them the fraction as well, and its qRound
// takes negative halves away from zero.
QPoint wholePixel(QPointF position);

#endif // EVENTPOSITION_H
