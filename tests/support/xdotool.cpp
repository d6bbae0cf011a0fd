#include "xdotool.h"

#include "testtimeout.h"
#include "x11session.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

QString xdotoolUnavailableReason()
{
    const QString noX11 = x11ToolsUnusableReason();
    if (!noX11.isEmpty()) {
        return noX11;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        return QStringLiteral("xdotool is not installed");
    }
    return QString();
}

QByteArray xdotool(const QStringList &arguments, bool *ok, int timeout)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    *ok = tool.waitForFinished(timeout < 0 ? testTimeout(30000) : timeout) &&
          tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished();
    }
    return tool.readAllStandardOutput();
}

QList<QByteArray> visibleWindowsOf(qint64 pid, bool *ok)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", ""});
    const bool ended = tool.waitForFinished(testTimeout(30000));
    if (!ended) {
        tool.kill();
        tool.waitForFinished();
    }
    const QByteArray found = tool.readAllStandardOutput().trimmed();
    // It also fails when it finds nothing; an X error it reports besides.
    if (ok) {
        *ok = ended && tool.exitStatus() == QProcess::NormalExit &&
              tool.readAllStandardError().isEmpty();
    }
    return found.isEmpty() ? QList<QByteArray>() : found.split('\n');
}

QByteArray mainWindowOf(qint64 pid, const std::function<bool()> &worthWaiting)
{
    // xdotool's search ends in an X error when a window closes while it
    // looks, as the toolkit's short-lived windows do while the program
    // starts: then it looks again. Each look waits for the window a second
    // at most, so that a program that ended is noticed.
    const QDeadlineTimer deadline(testTimeout(30000));
    while (!deadline.hasExpired() && worthWaiting()) {
        bool ok = false;
        // Only this process's window: another run may show the same title.
        const QList<QByteArray> windows =
            xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid", QString::number(pid),
                     "--name", "^Quelmar Cad Cam$"},
                    &ok, int(std::min<qint64>(deadline.remainingTime(), 1000)))
                .trimmed()
                .split('\n');
        if (ok && !windows.last().isEmpty()) {
            return windows.last();
        }
    }
    return QByteArray();
}

QRect windowGeometry(const QByteArray &window)
{
    bool ok = false;
    const QByteArray geometry =
        xdotool({"getwindowgeometry", "--shell", QString::fromLatin1(window)}, &ok);
    if (!ok) {
        return QRect();
    }
    QHash<QByteArray, int> values;
    for (const QByteArray &line : geometry.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0) {
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                 values.value("HEIGHT"));
}

bool clickAt(const QPoint &position, int button)
{
    bool ok = false;
    xdotool({"mousemove", QString::number(position.x()), QString::number(position.y()), "click",
             QString::number(button)},
            &ok);
    return ok;
}
