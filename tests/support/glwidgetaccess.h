// What the viewport fixture does for any GL widget: show it until a frame is
// swapped, and run its protected handlers in a test's own GL state.
#ifndef GLWIDGETACCESS_H
#define GLWIDGETACCESS_H

class QOpenGLWidget;
class QWidget;

// Shows topLevel, which holds widget, and returns once widget has swapped a
// frame; false if it was never exposed or never drew.
bool showUntilFirstFrame(QWidget *topLevel, QOpenGLWidget *widget);

// The caller makes the widget's context current.
void callPaintGL(QOpenGLWidget *widget);
void callResizeGL(QOpenGLWidget *widget, int width, int height);

#endif // GLWIDGETACCESS_H
