#include "inputevents.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

void sendMouse(QWidget *target, QEvent::Type type, const QPointF &position, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, target->mapToGlobal(position.toPoint()), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void sendWheel(QWidget *target, const QPointF &position, const QPoint &angleDelta,
               Qt::MouseButtons buttons)
{
    QWheelEvent event(position, target->mapToGlobal(position.toPoint()), QPoint(), angleDelta,
                      buttons, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}
