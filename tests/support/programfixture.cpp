/*
 * Runs the program under test as a child process and drives it through its X window. A test calls
 * start or startRedirected, then waitForWindow, which stores the window id and geometry that
 * waitForFirstFrame and click rely on. closeWindow and waitForExit end the run. Output moves from
 * the process into two growing buffers whenever it is asked for, and error() gives the last reason
 * a step recorded for failing.
 */
#include "programfixture.h"

#include "testtimeout.h"
#include "windowclose.h"
#include "xdotool.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace {

// The window may close while its picture is read.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

struct DisplayCloser
{
    void operator()(Display *display) const
    {
        XCloseDisplay(display);
    }
};

// Whether the X server shows the green X axis of the origin marker within
// reach of the window's centre, where the reset view puts the origin.
bool showsOriginMarker(const QByteArray &window)
{
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return false;
    }
    // The handler is global to the process, so the caller's is put back before returning.
    const auto previous = XSetErrorHandler(ignoreErrors);
    const Window id = Window(window.toULong());
    XWindowAttributes attributes;
    bool drawn = false;
    if (XGetWindowAttributes(display.get(), id, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
        const int reach = 100;
        // Clips the square to the window: a width of 800 gives left 300 and width 200, while a
        // width of 150 gives left 0 and width 150.
        const int left = std::max(0, attributes.width / 2 - reach);
        const int top = std::max(0, attributes.height / 2 - reach);
        const unsigned int width = std::min(2 * reach, attributes.width - left);
        const unsigned int height = std::min(2 * reach, attributes.height - top);
        // Null if the area cannot be read, for instance because the window has gone. The answer is
        // then false, and waitForFirstFrame asks again.
        if (XImage *image =
                XGetImage(display.get(), id, left, top, width, height, AllPlanes, ZPixmap)) {
            for (unsigned int y = 0; y < height && !drawn; ++y) {
                for (unsigned int x = 0; x < width && !drawn; ++x) {
                    // The mask drops bits above the 24 colour bits, such as alpha, and only pure
                    // green counts.
                    drawn = (XGetPixel(image, int(x), int(y)) & 0xffffff) == 0x00ff00;
                }
            }
            XDestroyImage(image);
        }
    }
    // Brings in errors still under way while ignoreErrors is installed; Xlib's default handler
    // would end the test.
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return drawn;
}

} // namespace

ProgramFixture::ProgramFixture() = default;

ProgramFixture::~ProgramFixture()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

QProcess &ProgramFixture::process()
{
    return program;
}

bool ProgramFixture::start(const QStringList &arguments)
{
    program.start(QStringLiteral(QUELMAR_EXECUTABLE), arguments);
    if (!program.waitForStarted(testTimeout(10000))) {
        failure = program.errorString();
        return false;
    }
    return true;
}

// The executable travels as $0, so its path needs no escaping, while the redirection is shell text
// and is interpreted as such.
bool ProgramFixture::startRedirected(const QString &redirection)
{
    // exec keeps the shell's process id, by which the window is found.
    program.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + redirection,
                   QStringLiteral(QUELMAR_EXECUTABLE)});
    if (!program.waitForStarted(testTimeout(10000))) {
        failure = program.errorString();
        return false;
    }
    return true;
}

bool ProgramFixture::waitForWindow()
{
    mainWindow =
        mainWindowOf(program.processId(), [this] { return program.state() == QProcess::Running; });
    // Taken once: click() and geometry() go by this copy even if the window moves later.
    mainGeometry = windowGeometry(mainWindow);
    if (mainWindow.isEmpty() || !mainGeometry.isValid()) {
        failure = QStringLiteral("the main window did not show");
        return false;
    }
    return true;
}

QByteArray ProgramFixture::window() const
{
    return mainWindow;
}

QRect ProgramFixture::geometry() const
{
    return mainGeometry;
}

bool ProgramFixture::waitForFirstFrame()
{
    if (!waitUntil([this] { return showsOriginMarker(mainWindow); })) {
        failure = QStringLiteral("the viewport's first frame did not show");
        return false;
    }
    return true;
}

bool ProgramFixture::click(const QPoint &inWindow, int button)
{
    return clickAt(mainGeometry.topLeft() + inWindow, button);
}

void ProgramFixture::collect()
{
    // Reading empties the process's own buffers, so the text is appended here, and output() and
    // errors() can return all of it each time.
    written += program.readAllStandardOutput();
    warned += program.readAllStandardError();
}

QByteArray ProgramFixture::output()
{
    collect();
    return written;
}

QByteArray ProgramFixture::errors()
{
    collect();
    return warned;
}

QByteArray ProgramFixture::nextOutputLine()
{
    const auto lineAt = [this](int index) { return written.split('\n').value(index); };
    // A line counts only once its newline has arrived. With one line taken and "a\nb\nc" written,
    // two newlines exceed 1 and "b" is returned; the next call waits for the end of "c".
    if (!waitUntil([&] { return output().count('\n') > linesTaken; })) {
        return QByteArray();
    }
    return lineAt(linesTaken++);
}

bool ProgramFixture::waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    // The wait also ends when the program stops, so the condition is asked once more to tell
    // success from an early exit. It may run many times and must bear repeating.
    return QTest::qWaitFor([&] { return condition() || program.state() != QProcess::Running; },
                           testTimeout(milliseconds)) &&
           condition();
}

bool ProgramFixture::closeWindow()
{
    if (!closeWindowOf(program, QStringLiteral(CLOSEWINDOW_EXECUTABLE))) {
        failure = QStringLiteral("the window could not be closed");
        return false;
    }
    return true;
}

bool ProgramFixture::waitForExit(int status, int milliseconds)
{
    if (!program.waitForFinished(testTimeout(milliseconds))) {
        failure = QStringLiteral("the program did not end");
        // Ends the program so that the output collected next is complete and the fixture is left
        // with nothing running.
        program.kill();
        program.waitForFinished();
        collect();
        return false;
    }
    collect();
    // Checked before the exit code, which for a killed program is the signal's number and might
    // equal the expected status.
    if (program.exitStatus() != QProcess::NormalExit) {
        failure = QStringLiteral("the program was killed by signal %1").arg(program.exitCode());
        return false;
    }
    if (program.exitCode() != status) {
        failure = QStringLiteral("the program exited with %1, not %2")
                      .arg(program.exitCode())
                      .arg(status);
        return false;
    }
    return true;
}

QString ProgramFixture::error() const
{
    return failure;
}
