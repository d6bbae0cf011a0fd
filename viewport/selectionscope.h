// Around one selection pass in the viewport's context: what the pass
// changes besides its result is put back when it ends.
#ifndef SELECTIONSCOPE_H
#define SELECTIONSCOPE_H

#include <GL/gl.h>
#include <array>

class QOpenGLContext;
class QOpenGLWidget;
class QSurface;

// Makes the viewport's context current and saves what a pass in it
// touches: the caller's current context and surface, GL's selection buffer,
// the model-view matrix and the current colour that the pass's frame sets,
// and the view state's GL viewport rectangle, which that frame reads back.
// The pass itself returns to render mode and pops the projection it
// pushed; it ends with the projection matrix selected, as a pick always has,
// and every frame selects its own matrices.
class SelectionScope
{
public:
    explicit SelectionScope(QOpenGLWidget &view);
    ~SelectionScope();
    SelectionScope(const SelectionScope &) = delete;
    SelectionScope &operator=(const SelectionScope &) = delete;

private:
    QOpenGLWidget &view;
    QOpenGLContext *const callerContext;
    QSurface *const callerSurface;
    GLvoid *selectionBuffer = nullptr;
    GLint selectionBufferSize = 0;
    std::array<GLfloat, 16> modelView{};
    std::array<GLfloat, 4> colour{};
    std::array<GLint, 4> viewportRectangle{};
};

#endif // SELECTIONSCOPE_H
