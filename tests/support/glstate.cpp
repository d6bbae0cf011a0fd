/*
 * Takes a snapshot of a GL widget's context and names what differs between two snapshots.
 * readGlState fills a GlState with the widget's context current and then restores the caller's
 * context, so it can run before and after an operation. changesFrom compares the two results
 * without touching GL.
 */
#include "glstate.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

QStringList GlState::changesFrom(const GlState &other) const
{
    QStringList changes;
    const auto note = [&](bool same, const char *name) {
        if (!same) {
            changes << QString::fromLatin1(name);
        }
    };
    // The comparison is exact, floats included, so a matrix that was recomputed instead of
    // restored can be listed for rounding alone.
    note(renderMode == other.renderMode, "render mode");
    note(matrixMode == other.matrixMode, "matrix mode");
    note(projectionDepth == other.projectionDepth, "projection stack depth");
    note(modelViewDepth == other.modelViewDepth, "model-view stack depth");
    note(projection == other.projection, "projection matrix");
    note(modelView == other.modelView, "model-view matrix");
    note(colour == other.colour, "current colour");
    note(selectionBuffer == other.selectionBuffer, "selection buffer");
    note(selectionBufferSize == other.selectionBufferSize, "selection buffer size");
    note(glViewport == other.glViewport, "viewport");
    note(error == other.error, "error flag");
    note(pixels == other.pixels, "framebuffer");
    return changes;
}

GlState readGlState(QOpenGLWidget *widget)
{
    // Both are noted before the widget's makeCurrent, which replaces them.
    QOpenGLContext *const previous = QOpenGLContext::currentContext();
    QSurface *const previousSurface = previous ? previous->surface() : nullptr;
    widget->makeCurrent();
    GlState state;
    // Read first, so that the flag dates from before the queries below. glGetError also clears it,
    // so the next snapshot does not report it again.
    state.error = glGetError();
    glGetIntegerv(GL_RENDER_MODE, &state.renderMode);
    glGetIntegerv(GL_MATRIX_MODE, &state.matrixMode);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &state.projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &state.modelViewDepth);
    glGetFloatv(GL_PROJECTION_MATRIX, state.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, state.modelView.data());
    glGetFloatv(GL_CURRENT_COLOR, state.colour.data());
    glGetPointerv(GL_SELECTION_BUFFER_POINTER, &state.selectionBuffer);
    glGetIntegerv(GL_SELECTION_BUFFER_SIZE, &state.selectionBufferSize);
    glGetIntegerv(GL_VIEWPORT, state.glViewport.data());
    // Without drawing a new frame.
    const int width = state.glViewport[2];
    const int height = state.glViewport[3];
    state.pixels = QImage(width, height, QImage::Format_RGBA8888);
    // Four bytes a pixel make each row a multiple of four, which suits both GL's default pack
    // alignment and QImage's row padding.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, state.pixels.bits());
    if (previous) {
        previous->makeCurrent(previousSurface);
    } else {
        widget->doneCurrent();
    }
    return state;
}
