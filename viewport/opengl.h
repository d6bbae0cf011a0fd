// The CAD viewport: projects the drawing plane, draws the scene, and turns
// pointer input into navigation and selection picks.
#ifndef OPENGL_H
#define OPENGL_H

#include "selection.h"
#include "wheelsteps.h"

#include <QOpenGLWidget>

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
    std::vector<GLuint> selectionBuffer;
    Selection selection;
    WheelSteps wheelSteps;
};

#endif // OPENGL_H
