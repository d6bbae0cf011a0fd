// What a caller can read back from a GL widget's context between frames,
// read in one place for every test that checks the viewport leaves it as
// it found it: the pick, the selection warm-up.
#ifndef GLSTATE_H
#define GLSTATE_H

#include <QImage>
#include <QStringList>

#include <GL/gl.h>
#include <array>

class QOpenGLWidget;

struct GlState
{
    GLint renderMode = 0;
    GLint matrixMode = 0;
    GLint projectionDepth = 0;
    GLint modelViewDepth = 0;
    std::array<GLfloat, 16> projection{};
    std::array<GLfloat, 16> modelView{};
    std::array<GLfloat, 4> colour{};
    GLvoid *selectionBuffer = nullptr;
    GLint selectionBufferSize = 0;
    std::array<GLint, 4> glViewport{};
    GLenum error = GL_NO_ERROR;
    // The framebuffer as the last frame left it, bottom row first.
    QImage pixels;

    // The names of what differs from the other state, empty if nothing.
    QStringList changesFrom(const GlState &other) const;
};

// Reads the state with the widget's context current, then makes current
// again what was current before.
GlState readGlState(QOpenGLWidget *widget);

#endif // GLSTATE_H
