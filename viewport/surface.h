// The GL surfaces: what the viewport's surface is and how it is set up (its
// context and frame formats, its repaint, the GL state of a new context),
// what every other window's is, and how to tell when the viewport got no
// context, or one that cannot draw it. The benchmarks' clear-only viewport is
// set up the same way, so that measured against each other the two differ in
// what they draw alone.
#ifndef SURFACE_H
#define SURFACE_H

#include <QString>
#include <QSurfaceFormat>

#include <GL/gl.h>

class QOpenGLWidget;

// Desktop OpenGL, compatibility profile, with a depth buffer: the viewport
// draws in immediate mode and picks through selection mode. Opaque, at 8 bits
// per colour: the scene's colours carry alpha 0, which must never show.
QSurfaceFormat viewportSurfaceFormat();

// The viewport's frame, kept without alpha for the same reason.
GLenum viewportTextureFormat();

// Every other window surface: opaque at 8 bits per colour, with no depth
// buffer or profile it would only pay for. Call before the application
// object exists.
void setApplicationSurfaceDefaults();

// The viewport's surface and frame formats, and a repaint every 10 ms.
void setUpViewportWidget(QOpenGLWidget *widget);

// The GL state set once in a new context: depth test, black background,
// lines 2 pixels wide.
void setUpViewportGlState();

// Whether the widget tried to make its context and got none. A GL widget
// makes its context when it is shown with an area in a window that exists,
// so by then the one it has is all it will get.
bool contextAttemptFailed(const QOpenGLWidget &widget);

// Empty when a context of this format can draw the viewport; otherwise one
// line saying what was obtained and what is missing.
QString unsuitableContextReason(const QSurfaceFormat &format, bool isOpenGLES);

#endif // SURFACE_H
