// Whether the programs a test starts land on an X11 display, where X11 tools
// (xdotool, closewindow) can find, click and close their windows; and what
// the desktop's own programs announce on the display.
#ifndef X11SESSION_H
#define X11SESSION_H

#include <QString>

// Empty on X11; otherwise one line saying why X11 tools cannot reach the
// program's window.
QString x11ToolsUnusableReason();

// Waits until a property is set on the display's root window, as a window
// manager or the accessibility bus sets one once it is up, by the server's
// notice of the change; false after the timeout.
bool waitForRootWindowProperty(const char *name, int timeout);

#endif // X11SESSION_H
