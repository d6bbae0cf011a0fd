/*
 * Sets up a GL widget in two steps: formats and repaint timer on the widget itself, GL state once
 * its context is current.
 */
#include "viewportsetup.h"

#include "glformat.h"

#include <QOpenGLWidget>
#include <QTimer>

#include <GL/gl.h>

namespace {

constexpr int repaintIntervalMs = 10;

} // namespace

void setUpViewportWidget(QOpenGLWidget *widget)
{
    // The format takes effect only if set before the widget makes its context.
    widget->setFormat(viewportSurfaceFormat());
    widget->setTextureFormat(viewportTextureFormat());
    auto *repaintTimer = new QTimer(widget);
    QObject::connect(repaintTimer, &QTimer::timeout, widget, QOverload<>::of(&QWidget::update));
    repaintTimer->start(repaintIntervalMs);
}

void setUpViewportGlState()
{
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
}
