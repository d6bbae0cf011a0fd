// The program's answer to surroundings that fail it at start-up:
// - a console stream closed: /dev/null takes its number, so what would be
//   written there is dropped, and no file opened later, the display
//   connection above all, can take it;
// - a console reader that goes away: what would be written to it is
//   dropped, where SIGPIPE would end the program;
// - no display: one line naming what was asked for, and exit status 1, where
//   the toolkit would print its platform plugin message and abort; at once,
//   where Wayland alone is asked for and its client library could not even
//   look for a display and would say so on a line of its own;
// - no GL context for the viewport: one line with what the toolkit reported,
//   and exit status 1, where the toolkit would go on trying every frame,
//   blank, say so on the console a hundred times a second, or crash;
// - a context that cannot draw the viewport: the viewport's own warning
//   (unsuitableContextReason, from opengl::initializeGL) and a black viewport.
// Until the window is shown the toolkit's messages are held; after a good
// start they go on, unchanged and in order.
#ifndef STARTUPGUARD_H
#define STARTUPGUARD_H

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class QWidget;

class StartupGuard
{
public:
    // First of all in main, before anything opens a file; one per process,
    // as the toolkit's message handler is. The arguments are read now: the
    // application object takes out the toolkit's own options.
    StartupGuard(int argc, char *argv[]);
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    // The application object exists, so the display is open: what the
    // toolkit said on the way goes on to the console.
    void displayOpened();
    // Shows the window. False, after the line, if a GL widget in it tried
    // and got no context.
    bool showWindow(QWidget &window);

private:
    struct Message;

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text);
    // Hands every held message on, in order.
    void replay();
    // The window is shown: messages pass straight through from now on.
    void stopHolding();

    static StartupGuard *holding;
    QByteArray noDisplayLine;
    bool displayOpen = false;
    std::vector<Message> held;
};

#endif // STARTUPGUARD_H
