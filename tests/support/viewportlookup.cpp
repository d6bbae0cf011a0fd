/*
 * Looks up a child widget by name; a missing child yields nullptr.
 */
#include "viewportlookup.h"

#include "opengl.h"

opengl *findViewport(const QObject *window)
{
    return dynamic_cast<opengl *>(
        window->findChild<QOpenGLWidget *>(QStringLiteral("openGLWidget")));
}
