// The shipped program's window on the X server, found and clicked from
// outside with xdotool, as a user's pointer reaches it.
#ifndef XDOTOOL_H
#define XDOTOOL_H

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>

// Why a test that drives windows through xdotool cannot run here, or an
// empty string if it can.
QString xdotoolUnavailableReason();

// Runs one xdotool command and returns its standard output; one that has
// not ended after the timeout is killed.
QByteArray xdotool(const QStringList &arguments, bool *ok, int timeout = -1);

// The mapped windows of one process, its main window and pop-ups alike; ok
// is false if xdotool could not tell.
QList<QByteArray> visibleWindowsOf(qint64 pid, bool *ok = nullptr);

// The process's main window titled "Quelmar Cad Cam", waiting until it is
// mapped while worthWaiting() holds, or an empty id.
QByteArray mainWindowOf(qint64 pid, const std::function<bool()> &worthWaiting);

// The screen geometry of a window, or an empty rectangle.
QRect windowGeometry(const QByteArray &window);

// Moves the pointer to a screen position and clicks an X button there
// (1 left, 2 middle, 3 right, 4 and 5 the wheel away from and towards the user).
bool clickAt(const QPoint &position, int button);

#endif // XDOTOOL_H
