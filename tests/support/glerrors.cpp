#include "glerrors.h"

#include <QOpenGLWidget>

#include <GL/gl.h>

QStringList drainGlErrors()
{
    QStringList errors;
    // A lost context repeats its error for ever, so stop somewhere.
    for (GLenum error = glGetError(); error != GL_NO_ERROR && errors.size() < 16;
         error = glGetError()) {
        errors << QStringLiteral("0x%1").arg(error, 4, 16, QLatin1Char('0'));
    }
    return errors;
}

QStringList drainGlErrors(QOpenGLWidget *widget)
{
    widget->makeCurrent();
    const QStringList errors = drainGlErrors();
    widget->doneCurrent();
    return errors;
}
