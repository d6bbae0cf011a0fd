// What the viewport shares with the benchmarks' clear-only viewport, so that
// measured against each other the two differ in what they draw alone.
#ifndef VIEWPORTSETUP_H
#define VIEWPORTSETUP_H

class QOpenGLWidget;

// The viewport's surface and frame formats, and a repaint every 10 ms.
void setUpViewportWidget(QOpenGLWidget *widget);

// The GL state set once in a new context: depth test, black background.
void setUpViewportGlState();

#endif // VIEWPORTSETUP_H
