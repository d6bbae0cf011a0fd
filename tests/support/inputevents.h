// Pointer events sent straight to a widget, as the window system delivers them.
#ifndef INPUTEVENTS_H
#define INPUTEVENTS_H

#include <QEvent>
#include <QPoint>
#include <QPointF>

class QWidget;

void sendMouse(QWidget *target, QEvent::Type type, const QPointF &position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A touchpad's gesture comes in phases; a wheel's events have none.
void sendWheel(QWidget *target, const QPointF &position, const QPoint &angleDelta,
               Qt::MouseButtons buttons = Qt::NoButton, Qt::ScrollPhase phase = Qt::NoScrollPhase);

#endif // INPUTEVENTS_H
