// Finds the main window's viewport the way its form names it.
#ifndef VIEWPORTLOOKUP_H
#define VIEWPORTLOOKUP_H

class QObject;
class opengl;

// The viewport named "openGLWidget" among the window's children, or nullptr.
// It is looked for as the GL widget it is and then cast: findChild cannot
// look for opengl itself, which has no meta-object of its own, and Qt 6.8
// refuses such a class at compile time.
opengl *findViewport(const QObject *window);

#endif // VIEWPORTLOOKUP_H
