// The shipped program as a user meets it, the twin of ViewportFixture for
// the end-to-end tests: start it, wait for its window and for its first
// frame on the screen, click in it, read a line from its console, close its
// window as a window manager's close button does, expect its exit status.
// Every step waits for what it names and fails after testTimeout() at most.
#ifndef PROGRAMFIXTURE_H
#define PROGRAMFIXTURE_H

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class ProgramFixture
{
public:
    ProgramFixture();
    // A program still running is killed: a failed step leaves nothing behind.
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture &) = delete;
    ProgramFixture &operator=(const ProgramFixture &) = delete;

    // For the environment and the channels, before the start.
    QProcess &process();

    // Starts the program; false, with the reason in error(), if it did not.
    bool start(const QStringList &arguments = {});
    // Starts it through the shell after a redirection such as ">&-", which
    // closes a stream before the program runs.
    bool startRedirected(const QString &redirection);

    // Waits until the program's main window is mapped on the X display.
    bool waitForWindow();
    // The mapped main window's id, and where it is on the screen.
    QByteArray window() const;
    QRect geometry() const;

    // Waits until the viewport's first frame shows on the screen: the green
    // X axis of the origin marker near the window's centre, where the reset
    // view puts it. A click before it may reach a viewport not yet drawn.
    bool waitForFirstFrame();

    // Moves the real pointer to a position in the window and clicks a
    // button there (1 left, 2 middle, 3 right, 4 and 5 the wheel).
    bool click(const QPoint &inWindow, int button = 1);

    // Everything the program has written to standard output or standard
    // error so far.
    QByteArray output();
    QByteArray errors();
    // The next line of standard output after the last one taken, without
    // its newline; empty if none came or the program ended.
    QByteArray nextOutputLine();
    // Waits until the condition holds or the program ends; whether it holds.
    bool waitUntil(const std::function<bool()> &condition, int milliseconds = 20000);

    // Asks the main window to close, as a window manager does.
    bool closeWindow();
    // Waits for the program to end, and whether it ended by itself with
    // the status. A program that does not end is killed.
    bool waitForExit(int status = 0, int milliseconds = 20000);

    QString error() const;

private:
    void collect();

    QProcess program;
    QByteArray written;
    QByteArray warned;
    int linesTaken = 0;
    QByteArray mainWindow;
    QRect mainGeometry;
    QString failure;
};

#endif // PROGRAMFIXTURE_H
