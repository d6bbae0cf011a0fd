#include "selection.h"

#include "frameprojection.h"
#include "variables.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

constexpr double pickBoxPixels = 8;
constexpr double depthScale = 4294967295.0;
// A hit record holds its name count and two depths before the names.
constexpr std::size_t hitRecordHeaderWords = 3;

// One selection pass in the viewport's context, from entering selection mode
// to leaving it, with everything else the pass touches put back at its end:
// the caller's current context and surface, GL's selection buffer, the
// projection stack, the model-view matrix and the current colour that the
// pass's frame sets, and the view state's GL viewport rectangle, which that
// frame reads back. It ends with the projection matrix selected, as a pick
// always has; every frame selects its own matrices.
class SelectionScope
{
public:
    SelectionScope(QOpenGLWidget &view, std::vector<GLuint> &buffer)
        : view(view), callerContext(QOpenGLContext::currentContext()),
          callerSurface(callerContext ? callerContext->surface() : nullptr)
    {
        view.makeCurrent();
        glGetPointerv(GL_SELECTION_BUFFER_POINTER, &callerBuffer);
        glGetIntegerv(GL_SELECTION_BUFFER_SIZE, &callerBufferSize);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
        std::copy(viewport, viewport + 4, viewportRectangle.begin());

        glSelectBuffer(GLsizei(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        // The pass multiplies its pick matrix and projection onto the identity.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
    }

    ~SelectionScope()
    {
        end();
    }

    SelectionScope(const SelectionScope &) = delete;
    SelectionScope &operator=(const SelectionScope &) = delete;

    // Leaves selection mode and puts everything back; the number of hit
    // records the pass left, -1 if they overflowed the buffer.
    GLint end()
    {
        if (ended) {
            return hits;
        }
        ended = true;
        // The frame leaves the model-view matrix selected.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        hits = glRenderMode(GL_RENDER);

        std::copy(viewportRectangle.begin(), viewportRectangle.end(), viewport);
        glColor4fv(colour.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView.data());
        glMatrixMode(GL_PROJECTION);
        // Only in render mode does GL take a selection buffer.
        glSelectBuffer(callerBufferSize, static_cast<GLuint *>(callerBuffer));
        if (callerContext) {
            callerContext->makeCurrent(callerSurface);
        } else {
            view.doneCurrent();
        }
        return hits;
    }

private:
    QOpenGLWidget &view;
    QOpenGLContext *const callerContext;
    QSurface *const callerSurface;
    GLvoid *callerBuffer = nullptr;
    GLint callerBufferSize = 0;
    std::array<GLfloat, 16> modelView{};
    std::array<GLfloat, 4> colour{};
    std::array<GLint, 4> viewportRectangle{};
    bool ended = false;
    GLint hits = 0;
};

} // namespace

Selection::Selection(QOpenGLWidget &view, std::vector<GLuint> &buffer,
                     std::function<void()> drawFrame)
    : view(view), buffer(buffer), drawFrame(std::move(drawFrame))
{
    // The driver builds its selection-mode path on first use, which would
    // stall the first click by tens of milliseconds. Queued, so the frame
    // reaches the screen before the warm-up runs.
    warmUpAfterFrame = QObject::connect(
        &view, &QOpenGLWidget::frameSwapped, &view, [this] { warmUp(); }, Qt::QueuedConnection);
}

void Selection::pick(QPoint glPosition)
{
    // Before the first frame there is no context to select with, and a
    // viewport without area has nothing under the cursor.
    if (!view.context() || !hasArea()) {
        return;
    }
    // A pick warms the driver up as well as the warm-up would.
    QObject::disconnect(warmUpAfterFrame);
    const GLint hits = pass(glPosition);

    printf("%d hits\n", hits);
    // Each pick reaches a piped console when it happens.
    fflush(stdout);
    printHitRecords(hits);
}

GLint Selection::pass(QPoint glPosition)
{
    std::fill(buffer.begin(), buffer.end(), 0);
    SelectionScope scope(view, buffer);

    const double box = pickBoxPixels * view.devicePixelRatioF();
    gluPickMatrix(glPosition.x(), glPosition.y(), box, box, viewport);
    loadFrameProjection();
    // Seeing selection mode, the frame keeps this projection.
    drawFrame();

    return scope.end();
}

void Selection::warmUp()
{
    // Once in the viewport's life, and never after a pick: whichever pass
    // comes first cuts the connection. A call that a frame queued before
    // then still arrives, and finds it cut.
    if (!warmUpAfterFrame) {
        return;
    }
    // A viewport shown without area swaps frames before it has a context or
    // a size, and a pass would draw nothing, so warm nothing up: the first
    // frame with both tries again.
    if (!view.context() || !hasArea()) {
        return;
    }
    QObject::disconnect(warmUpAfterFrame);

    pass(QPoint(viewport[2], viewport[3]) / 2);
    // No pick has happened yet, and the buffer says so again.
    std::fill(buffer.begin(), buffer.end(), 0);
}

void Selection::printHitRecords(GLint hits) const
{
    // Records differ in length (the origin marker's has no name), so walk
    // them by their name counts and never beyond the buffer.
    std::size_t offset = 0;
    for (GLint record = 0; record < hits; ++record) {
        if (offset + hitRecordHeaderWords > buffer.size()) {
            return;
        }
        const GLuint nameCount = buffer[offset];
        const std::size_t namesStart = offset + hitRecordHeaderWords;
        if (nameCount > buffer.size() - namesStart) {
            return;
        }
        qDebug() << " Level : " << nameCount;
        qDebug() << " Min   : " << buffer[offset + 1] / depthScale;
        qDebug() << " Max   : " << buffer[offset + 2] / depthScale;
        for (GLuint name = 0; name < nameCount; ++name) {
            qDebug() << " ID    : " << buffer[namesStart + name];
        }
        offset = namesStart + nameCount;
    }
}
