#include "clearviewport.h"

#include "glformat.h"

#include <QTimer>

#include <GL/gl.h>

ClearViewport::ClearViewport(QWidget *parent) : QOpenGLWidget(parent)
{
    // The same surface and the same continuous repaint as the real viewport.
    setFormat(viewportSurfaceFormat());
    setTextureFormat(viewportTextureFormat());
    auto *repaintTimer = new QTimer(this);
    connect(repaintTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    repaintTimer->start(10);
}

void ClearViewport::initializeGL()
{
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
}

void ClearViewport::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
