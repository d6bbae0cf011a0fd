// A window whose GL widgets got no context at all: one line and a failed
// start, where the toolkit would go on trying every frame, blank, and say so
// on the console a hundred times a second, or crash.
#ifndef VIEWPORTCONTEXT_H
#define VIEWPORTCONTEXT_H

#include "heldmessages.h"

class QWidget;

// Made before the window, so that what the toolkit says while it builds
// and shows the window's GL widgets is held until it is clear whether they
// got a context.
class GLContextCheck
{
public:
    // Shows the window. False, after one line on standard error with what
    // the toolkit reported, if a GL widget in it tried and got no context.
    bool show(QWidget &window);

private:
    HeldMessages held;
};

#endif // VIEWPORTCONTEXT_H
