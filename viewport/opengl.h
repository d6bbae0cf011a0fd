// The CAD viewport: projects the drawing plane, draws the scene, and turns
// pointer input into navigation and selection picks.
#ifndef OPENGL_H
#define OPENGL_H

#include "wheelsteps.h"

#include <QOpenGLWidget>
#include <QPoint>

#include <GL/gl.h>
#include <vector>

class QMouseEvent;
class QWheelEvent;

class opengl : public QOpenGLWidget
{
public:
    explicit opengl(QWidget *parent = nullptr);
    ~opengl() override;

    void draw_cad_origin();
    void drawObjects();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // A selection pass around a position in GL's window coordinates, with
    // its report on the console.
    void pick(QPoint glPosition);
    // The pass alone, leaving its records in selectionBuffer; returns the
    // number of hits.
    GLint selectionPass(QPoint glPosition);
    void warmUpSelection();
    void printHitRecords(GLint hits) const;

    std::vector<GLuint> selectionBuffer;
    QMetaObject::Connection warmUpAfterFrame;
    WheelSteps wheelSteps;
};

#endif // OPENGL_H
