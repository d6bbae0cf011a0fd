// The GL context the viewport needs, and how to tell when it did not get one.
#ifndef GLFORMAT_H
#define GLFORMAT_H

#include <QString>
#include <QSurfaceFormat>

#include <GL/gl.h>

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

// Empty when a context of this format can draw the viewport; otherwise one
// line saying what was obtained and what is missing.
QString unsuitableContextReason(const QSurfaceFormat &format, bool isOpenGLES);

#endif // GLFORMAT_H
