/*
 * Clears colour and depth on each paint and draws nothing else.
 */
#include "clearviewport.h"

#include "surface.h"

#include <GL/gl.h>

ClearViewport::ClearViewport(QWidget *parent) : QOpenGLWidget(parent)
{
    setUpViewportWidget(this);
}

void ClearViewport::initializeGL()
{
    // Needs the current context, which Qt provides here but not in the constructor.
    setUpViewportGlState();
}

void ClearViewport::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
