// A window whose GL widgets got no context at all: one line and a failed
// start, where the toolkit would go on trying every frame, blank, and say so
// on the console a hundred times a second.
#ifndef VIEWPORTCONTEXT_H
#define VIEWPORTCONTEXT_H

class QWidget;

// Shows the window. False, after one line on standard error with what the
// toolkit reported, if a GL widget in it tried and got no context.
bool showWithGLContexts(QWidget &window);

#endif // VIEWPORTCONTEXT_H
