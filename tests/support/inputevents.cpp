/*
 * Builds mouse and wheel events from a widget-local position and delivers them through sendEvent,
 * past the event queue, so the handlers have run by the time a call returns.
 */
#include "inputevents.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

QPointF globalPosition(QWidget *target, const QPointF &position)
{
    // Only the corner is mapped, in whole pixels, so the position keeps its fraction: a corner at
    // (100, 50) and a position of (10.5, 4) give (110.5, 54).
    return QPointF(target->mapToGlobal(QPoint(0, 0))) + position;
}

} // namespace

void sendMouse(QWidget *target, QEvent::Type type, const QPointF &position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, position, position, globalPosition(target, position), button, buttons,
                      modifiers);
    QCoreApplication::sendEvent(target, &event);
}

void sendWheel(QWidget *target, const QPointF &position, const QPoint &angleDelta,
               Qt::MouseButtons buttons, Qt::ScrollPhase phase)
{
    QWheelEvent event(position, globalPosition(target, position), QPoint(), angleDelta, buttons,
                      Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(target, &event);
}
