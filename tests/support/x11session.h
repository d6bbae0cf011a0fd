// Whether the programs a test starts land on an X11 display, where X11 tools
// (xdotool, closewindow) can find, click and close their windows.
#ifndef X11SESSION_H
#define X11SESSION_H

#include <QString>

// Empty on X11; otherwise one line saying why X11 tools cannot reach the
// program's window.
QString x11ToolsUnusableReason();

#endif // X11SESSION_H
