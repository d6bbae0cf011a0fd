// The GL context the viewport needs, and how to tell when it did not get one.
#ifndef GLFORMAT_H
#define GLFORMAT_H

#include <QString>
#include <QSurfaceFormat>

// Desktop OpenGL, compatibility profile, with a depth buffer: the viewport
// draws in immediate mode and picks through selection mode.
QSurfaceFormat viewportSurfaceFormat();

// Empty when a context of this format can draw the viewport; otherwise one
// line saying what was obtained and what is missing.
QString unsuitableContextReason(const QSurfaceFormat &format, bool isOpenGLES);

#endif // GLFORMAT_H
