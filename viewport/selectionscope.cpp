/*
 * Brackets a selection pass: construction switches to the view's context and reads the state out,
 * destruction writes it back there and only then returns to the caller's context.
 */
#include "selectionscope.h"

#include "variables.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <algorithm>

SelectionScope::SelectionScope(QOpenGLWidget &view)
    : view(view), callerContext(QOpenGLContext::currentContext()),
      callerSurface(callerContext ? callerContext->surface() : nullptr)
{
    view.makeCurrent();
    glGetPointerv(GL_SELECTION_BUFFER_POINTER, &selectionBuffer);
    glGetIntegerv(GL_SELECTION_BUFFER_SIZE, &selectionBufferSize);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    std::copy(viewport, viewport + 4, viewportRectangle.begin());
}

SelectionScope::~SelectionScope()
{
    std::copy(viewportRectangle.begin(), viewportRectangle.end(), viewport);
    glColor4fv(colour.data());
    GLint matrixMode = GL_PROJECTION;
    // Loading the model-view matrix means switching the matrix mode, so the mode in force is read
    // first and reinstated after.
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.data());
    glMatrixMode(GLenum(matrixMode));
    // GL refuses this call in selection mode, so the pass must be back in render mode by now.
    glSelectBuffer(selectionBufferSize, static_cast<GLuint *>(selectionBuffer));

    if (callerContext) {
        callerContext->makeCurrent(callerSurface);
    } else {
        view.doneCurrent();
    }
}
