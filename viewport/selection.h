// Selection picking: which scene objects lie under a click, found by drawing
// the viewport's own frame again in GL selection mode and reported on the
// console; and the one silent pass after the first frame that builds the
// driver's selection path before the first click needs it.
#ifndef SELECTION_H
#define SELECTION_H

#include <QMetaObject>
#include <QPoint>

#include <GL/gl.h>
#include <cstddef>
#include <functional>
#include <vector>

class QOpenGLWidget;

class Selection
{
public:
    // The length of the buffer the passes are handed.
    static constexpr std::size_t bufferWords = 512;

    // The passes run in view's context, where drawFrame draws view's frame
    // again, in selection mode, into buffer, which view keeps bufferWords
    // long.
    Selection(QOpenGLWidget &view, std::vector<GLuint> &buffer, std::function<void()> drawFrame);
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

    // A pass around a position in GL's window coordinates, with its report
    // on the console.
    void pick(QPoint glPosition);

private:
    // The pass alone, leaving its records in the selection buffer; returns
    // the number of hits.
    GLint pass(QPoint glPosition);
    void warmUp();
    void printHitRecords(GLint hits) const;

    QOpenGLWidget &view;
    std::vector<GLuint> &buffer;
    const std::function<void()> drawFrame;
    QMetaObject::Connection warmUpAfterFrame;
};

#endif // SELECTION_H
