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

class opengl;

class Selection
{
public:
    // The length of the viewport's selectionBuffer.
    static constexpr std::size_t bufferWords = 512;

    // The passes draw view's frame into its selectionBuffer.
    explicit Selection(opengl &view);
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

    opengl &view;
    QMetaObject::Connection warmUpAfterFrame;
};

#endif // SELECTION_H
