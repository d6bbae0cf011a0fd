#include "startupguard.h"

#include "consoleprefix.h"
#include "surface.h"

#include <QOpenGLWidget>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// The toolkit's other threads may send messages too.
std::mutex holdingLock;
// The handler before the guard's; it takes a message that was on its way
// while the holding ended.
QtMessageHandler passOn = nullptr;

void openClosedStandardStreams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1) {
            continue;
        }
        // The lower ones are open by now, so this takes the closed number
        // itself; dup2 only makes sure of it.
        const int null = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null != -1 && null != descriptor) {
            dup2(null, descriptor);
            close(null);
        }
    }
}

// What was asked for, by the toolkit's option (one dash or two) or else
// by its variable.
QByteArray setting(int argc, char *argv[], const QByteArray &option, const char *variable)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == '-' + option || argv[i] == "--" + option) {
            return QByteArray(argv[i + 1]);
        }
    }
    return qgetenv(variable);
}

// Wayland alone: the toolkit tries no other platform after it. A list
// (Qt 6's "wayland;xcb") goes on to the next.
bool onlyWaylandAskedFor(const QByteArray &platform)
{
    return platform.startsWith("wayland") && !platform.contains(';');
}

// The Wayland client library looks for a display by its name in the
// session's runtime folder, unless it is handed a socket or a full path;
// a root shell or a fresh server has no such folder.
bool waylandDisplayOutOfReach()
{
    return !qEnvironmentVariableIsSet("WAYLAND_SOCKET") &&
           !qgetenv("WAYLAND_DISPLAY").startsWith('/') &&
           qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
}

QByteArray noDisplayLineFor(const QByteArray &platform, const QByteArray &display,
                            const QByteArray &waylandDisplay, bool withoutRuntimeFolder)
{
    QList<QByteArray> named;
    const auto name = [&named](const QByteArray &what, const QByteArray &value) {
        if (!value.isEmpty()) {
            named << what + " \"" + value + '"';
        }
    };
    name("platform", platform);
    name("display", display);
    name("Wayland display", waylandDisplay);
    if (display.isEmpty() && waylandDisplay.isEmpty()) {
        named << "neither DISPLAY nor WAYLAND_DISPLAY names one";
    }
    if (withoutRuntimeFolder) {
        named << "no runtime folder in XDG_RUNTIME_DIR";
    }
    return consolePrefix + QByteArray("no display could be opened (") + named.join(", ") + ").";
}

void printLine(const QByteArray &line)
{
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

} // namespace

struct StartupGuard::Message
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

StartupGuard *StartupGuard::holding = nullptr;

StartupGuard::StartupGuard(int argc, char *argv[])
{
    openClosedStandardStreams();
    // The console is a side channel: once its reader has gone, writes to it
    // fail and are dropped instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    const QByteArray platform = setting(argc, argv, "platform", "QT_QPA_PLATFORM");
    const bool waylandUnreachable = onlyWaylandAskedFor(platform) && waylandDisplayOutOfReach();
    noDisplayLine = noDisplayLineFor(platform, setting(argc, argv, "display", "DISPLAY"),
                                     qgetenv("WAYLAND_DISPLAY"), waylandUnreachable);
    if (waylandUnreachable) {
        // The client library would say why on a line of its own before
        // the toolkit gave up; this line says it alone.
        printLine(noDisplayLine);
        std::exit(1);
    }
    const std::lock_guard<std::mutex> lock(holdingLock);
    holding = this;
    passOn = qInstallMessageHandler(&StartupGuard::hold);
}

StartupGuard::~StartupGuard()
{
    stopHolding();
}

void StartupGuard::displayOpened()
{
    {
        const std::lock_guard<std::mutex> lock(holdingLock);
        displayOpen = true;
    }
    replay();
}

bool StartupGuard::showWindow(QWidget &window)
{
    window.show();

    const auto widgets = window.findChildren<QOpenGLWidget *>();
    if (std::none_of(widgets.cbegin(), widgets.cend(),
                     [](const QOpenGLWidget *widget) { return contextAttemptFailed(*widget); })) {
        stopHolding();
        return true;
    }

    QStringList reported;
    {
        const std::lock_guard<std::mutex> lock(holdingLock);
        for (const Message &message : held) {
            reported << message.text;
        }
        held.clear();
    }
    stopHolding();
    reported.removeDuplicates();
    QByteArray line =
        consolePrefix + QByteArray("no OpenGL context could be made for the viewport");
    if (!reported.isEmpty()) {
        line += " (" + reported.join(QStringLiteral("; ")).toLocal8Bit() + ')';
    }
    printLine(line + '.');
    return false;
}

void StartupGuard::replay()
{
    std::vector<Message> messages;
    {
        const std::lock_guard<std::mutex> lock(holdingLock);
        messages.swap(held);
    }
    for (const Message &message : messages) {
        // The handler formats file, function and category as the toolkit
        // gave them; the copies keep them alive until it has.
        const QMessageLogContext context(
            message.file.isNull() ? nullptr : message.file.constData(), message.line,
            message.function.isNull() ? nullptr : message.function.constData(),
            message.category.constData());
        passOn(message.type, context, message.text);
    }
}

void StartupGuard::stopHolding()
{
    {
        const std::lock_guard<std::mutex> lock(holdingLock);
        if (holding == this) {
            qInstallMessageHandler(passOn);
            holding = nullptr;
        }
    }
    replay();
}

void StartupGuard::hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock<std::mutex> lock(holdingLock);
    StartupGuard *const guard = holding;
    if (guard == nullptr) {
        lock.unlock();
        passOn(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        guard->held.push_back({type, QByteArray(context.file), context.line,
                               QByteArray(context.function), QByteArray(context.category), text});
        return;
    }
    const bool displayOpen = guard->displayOpen;
    lock.unlock();
    if (!displayOpen) {
        // Nothing the toolkit said is more use than this line, and the
        // half-made application object is better left alone than destroyed.
        printLine(guard->noDisplayLine);
        _exit(1);
    }
    // Everything as it would have been, and the toolkit ends the process
    // when the handler returns.
    guard->stopHolding();
    passOn(type, context, text);
}
