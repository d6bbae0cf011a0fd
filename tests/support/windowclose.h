// Closing the shipped program's window from outside, as a window manager's
// close button does, with closewindow.cpp.
#ifndef WINDOWCLOSE_H
#define WINDOWCLOSE_H

#include <QString>

class QProcess;

// Asks the program's window to close; true once the closer has done so.
// Other tests may show windows of the same title on this display, so only
// this process's window counts.
bool closeWindowOf(const QProcess &program, const QString &closerExecutable);

#endif // WINDOWCLOSE_H
