/*
 * Runs a private, headless sway in a temporary folder and starts programs, queries and screenshots
 * inside it. start() writes the configuration, launches the compositor and records its socket
 * names and X display; the client environment is built from those, so the methods that run
 * something in the session need a successful start() first. Every client passes through
 * startClient(), which settles its environment, its user and a path that user can read. run()
 * wraps that for commands that end, and the window and pointer queries parse what run() returns.
 */
#include "swaysession.h"

#include "testtimeout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Serves as both user and group id, for chown here and for setpriv below. The two must agree, or
// the session could not enter its owner-only folder.
constexpr uid_t unprivilegedId = 65534;

bool runningAsRoot()
{
    return geteuid() == 0;
}

// A file or folder the session's user must own.
bool handOver(const QString &path)
{
    // Without root there is nothing to do: the session runs as the test's own user, who owns what
    // the test creates.
    return !runningAsRoot() ||
           chown(QFile::encodeName(path).constData(), unprivilegedId, unprivilegedId) == 0;
}

// Depth-first through the tree, floating windows included.
QJsonObject findNode(const QJsonObject &node, const std::function<bool(const QJsonObject &)> &match)
{
    // The node is tried before its children, so an outer match wins over one nested in it.
    if (match(node)) {
        return node;
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = findNode(child.toObject(), match);
            // An empty object means no match, so the predicate must accept only nodes that have
            // content.
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    return QJsonObject();
}

// The session's user may have no way into the build tree (a checkout in
// root's home, say), so as root the session runs copies from its own folder.
QString reachable(const QString &path, const QString &folder)
{
    // A bare name such as swaymsg is left to the search path; only absolute paths are copied.
    if (!runningAsRoot() || !QFileInfo(path).isAbsolute()) {
        return path;
    }
    const QString copy = QDir(folder).filePath(QFileInfo(path).fileName());
    // A copy is known by its file name alone and reused once it is there, so the files passed in
    // must differ in name. If copying or handing over fails, the caller gets the original path.
    if (!QFile::exists(copy) && (!QFile::copy(path, copy) || !handOver(copy))) {
        return path;
    }
    return copy;
}

// Missing members read as 0, so an empty object gives an empty rectangle at the origin.
QRect rectOf(const QJsonObject &rect)
{
    return QRect(rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
                 rect.value("height").toInt());
}

} // namespace

SwaySession::SwaySession() = default;

SwaySession::~SwaySession()
{
    // Sway gets the chance to end in order and is killed only if it outlasts the wait; QProcess's
    // own destructor would kill it at once. The runtime folder is still there meanwhile, as
    // members are destroyed after this body.
    if (sway.state() != QProcess::NotRunning) {
        sway.terminate();
        if (!sway.waitForFinished(testTimeout(10000))) {
            sway.kill();
            sway.waitForFinished();
        }
    }
}

QString SwaySession::missingTools(Platform platform)
{
    QStringList tools{"sway", "swaymsg", "grim"};
    if (platform == Platform::XWayland) {
        tools << QStringLiteral("Xwayland") << QStringLiteral("xdpyinfo");
    }
    QStringList missing;
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            missing << tool;
        }
    }
    // Only root needs setpriv, which asSessionUser() puts in front of each command.
    if (runningAsRoot() && QStandardPaths::findExecutable("setpriv").isEmpty()) {
        missing << QStringLiteral("setpriv");
    }
    return missing.isEmpty() ? QString()
                             : QStringLiteral("not installed: ") + missing.join(QLatin1Char(' '));
}

QString SwaySession::error() const
{
    return failure;
}

QStringList SwaySession::asSessionUser(const QString &program, const QStringList &arguments) const
{
    if (!runningAsRoot()) {
        return QStringList{program} + arguments;
    }
    // As root, "sway -c file" becomes "setpriv --reuid=65534 --regid=65534 --clear-groups sway -c
    // file". Clearing the groups drops root's supplementary ones, and setpriv replaces itself with
    // the program, so the process id stays the same.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(unprivilegedId),
                       QStringLiteral("--regid=%1").arg(unprivilegedId),
                       QStringLiteral("--clear-groups"), program} +
           arguments;
}

QProcessEnvironment SwaySession::clientEnvironment(Platform platform) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only this session counts, and the toolkit chooses its platform itself.
    for (const char *name :
         {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "SWAYSOCK", "QT_QPA_PLATFORM",
          "QT_SCALE_FACTOR", "QT_WAYLAND_DISABLE_WINDOWDECORATION"}) {
        environment.remove(QLatin1String(name));
    }
    // WAYLAND_DISPLAY is set below for X clients too, so naming xcb here is what settles their
    // platform.
    if (platform == Platform::XWayland) {
        environment.insert("DISPLAY", xDisplay);
        environment.insert("QT_QPA_PLATFORM", "xcb");
    }
    environment.insert("HOME", runtimeDir.path());
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    environment.insert("XDG_SESSION_TYPE", "wayland");
    // This name and the command socket's stay empty until start() has found them, so sway's own
    // environment, built earlier, has neither variable.
    if (!waylandDisplay.isEmpty()) {
        environment.insert("WAYLAND_DISPLAY", waylandDisplay);
    }
    if (!swaySocket.isEmpty()) {
        environment.insert("SWAYSOCK", swaySocket);
    }
    // A sanitized build's leak suppressions, where the session's user can read them.
    const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
    QString leakOptions = environment.value("LSAN_OPTIONS");
    const QRegularExpressionMatch match = suppressions.match(leakOptions);
    if (match.hasMatch()) {
        // Only the path is replaced. The options are separated by colons, so in
        // "suppressions=/src/leaks.txt:verbosity=1" the capture is "/src/leaks.txt" and the rest
        // stays as it was.
        leakOptions.replace(match.capturedStart(1), match.capturedLength(1),
                            reachable(match.captured(1), runtimeDir.path()));
        environment.insert("LSAN_OPTIONS", leakOptions);
    }
    return environment;
}

bool SwaySession::start(const QSize &logicalSize, int scale, const QString &floatingTitle,
                        Platform platform)
{
    // The folder becomes XDG_RUNTIME_DIR, which by convention only its owner may access.
    if (!runtimeDir.isValid() || !handOver(runtimeDir.path()) ||
        !QFile::setPermissions(runtimeDir.path(),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        failure = QStringLiteral("cannot prepare a runtime folder");
        return false;
    }
    const QString configPath = runtimeDir.filePath("config");
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly)) {
        failure = QStringLiteral("cannot write the sway configuration");
        return false;
    }
    // Sway runs its configuration's commands once its outputs and, where
    // asked for, its X server are up, as it starts to answer requests. Its
    // sockets are there long before: on a busy machine a client may find
    // the command socket not yet listening, or swaymsg give up waiting for
    // an answer after its three seconds. So a command writes a file once
    // sway runs, with the X server's display, which sway chooses.
    const QString startedFile = runtimeDir.filePath("started");
    const bool xwayland = platform == Platform::XWayland;
    // The mode is in device pixels: a logical 800x600 at scale 2 asks for 1600x1200. "force"
    // launches the X server at once instead of at the first X client, and the title is anchored so
    // that only a whole match floats.
    config.write(QStringLiteral("output HEADLESS-1 resolution %1x%2 scale %3\n"
                                "xwayland %4\n"
                                "default_border none\n"
                                "default_floating_border none\n"
                                "focus_follows_mouse no\n"
                                "for_window [title=\"^%5$\"] floating enable\n")
                     .arg(logicalSize.width() * scale)
                     .arg(logicalSize.height() * scale)
                     .arg(scale)
                     .arg(xwayland ? "force" : "disable")
                     .arg(floatingTitle)
                     .toUtf8());
    // The rename makes the file appear complete. Were echo to write to the final name, start()
    // could see the file and read it before the display was in it.
    config.write(QStringLiteral("exec echo \"$DISPLAY\" >%1.new && mv %1.new %1\n")
                     .arg(startedFile)
                     .toUtf8());
    config.close();
    handOver(configPath);

    QProcessEnvironment environment = clientEnvironment();
    // Software rendering and no input devices: a headless output, our input only.
    environment.insert("WLR_BACKENDS", "headless");
    environment.insert("WLR_RENDERER", "pixman");
    environment.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    sway.setProcessEnvironment(environment);
    // Sway's error output joins its standard output, so the readAll() calls below can put it into
    // the failure text.
    sway.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList command =
        asSessionUser(QStringLiteral("sway"), {QStringLiteral("-c"), configPath});
    sway.start(command.first(), command.mid(1));
    if (!sway.waitForStarted()) {
        failure = sway.errorString();
        return false;
    }

    QFile started(startedFile);
    // The wait also ends when sway exits, so a broken start fails at once instead of using up the
    // timeout. The state is therefore checked again afterwards.
    const bool up = QTest::qWaitFor(
        [&] { return sway.state() != QProcess::Running || started.exists(); }, testTimeout(20000));
    if (!up || sway.state() != QProcess::Running || !started.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("sway did not come up: ") + QString::fromLocal8Bit(sway.readAll());
        return false;
    }
    // QDir::System is what lets sockets into the listing. The expression keeps a name like
    // wayland-1 and turns away wayland-1.lock, which the wildcard would also match.
    const QDir runtime(runtimeDir.path());
    const QStringList displays = runtime.entryList({QStringLiteral("wayland-*")}, QDir::System)
                                     .filter(QRegularExpression(QStringLiteral("^wayland-\\d+$")));
    const QStringList sockets =
        runtime.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
    if (displays.isEmpty() || sockets.isEmpty()) {
        failure = QStringLiteral("sway runs without its sockets: ") +
                  QString::fromLocal8Bit(sway.readAll());
        return false;
    }
    // WAYLAND_DISPLAY takes a name relative to the runtime folder, SWAYSOCK a full path.
    waylandDisplay = displays.first();
    swaySocket = runtime.filePath(sockets.first());
    if (xwayland) {
        // Trimming removes echo's newline, so an unset display leaves an empty string.
        xDisplay = QString::fromLocal8Bit(started.readAll()).trimmed();
        if (xDisplay.isEmpty()) {
            failure = QStringLiteral("sway named no X display: ") +
                      QString::fromLocal8Bit(sway.readAll());
            return false;
        }
    }
    return true;
}

bool SwaySession::seatHasPointer() const
{
    const QByteArray inputs = run(QStringLiteral("swaymsg"), {"-r", "-t", "get_inputs"});
    // A failed swaymsg gives no JSON and thus an empty array; waitForPointer() then simply asks
    // again.
    for (const QJsonValue &input : QJsonDocument::fromJson(inputs).array()) {
        if (input.toObject().value("type").toString() == QLatin1String("pointer")) {
            return true;
        }
    }
    return false;
}

bool SwaySession::xServerHasPointer() const
{
    // Xwayland adds its pointer device once the seat has a pointer.
    const QRegularExpression pointer(
        QStringLiteral("\"xwayland-pointer:\\d+\"\\s+\\[XExtensionPointer\\]"));
    const QByteArray devices =
        run(QStringLiteral("xdpyinfo"), {"-ext", "XInputExtension"}, Platform::XWayland);
    return pointer.match(QString::fromLatin1(devices)).hasMatch();
}

bool SwaySession::waitForPointer(Platform platform) const
{
    return QTest::qWaitFor(
        [this, platform] {
            // Each poll runs swaymsg, and xdpyinfo only once the seat has its pointer.
            return seatHasPointer() && (platform != Platform::XWayland || xServerHasPointer());
        },
        testTimeout(20000));
}

void SwaySession::startClient(QProcess &process, const QString &program,
                              const QStringList &arguments, Platform platform) const
{
    QProcessEnvironment environment = clientEnvironment(platform);
    process.setProcessEnvironment(environment);
    // Only the program's path is made reachable. Arguments go through as they are, so a caller
    // passing a file needs readableCopy(), as startProgram() does for the executable behind env.
    const QStringList command = asSessionUser(reachable(program, runtimeDir.path()), arguments);
    process.start(command.first(), command.mid(1));
}

bool SwaySession::startProgram(QProcess &process, const QStringList &variables,
                               Platform platform) const
{
    // env sets the variables after setpriv, for the program alone, and
    // replaces itself with it: the process id stays the one its window has.
    startClient(process, QStringLiteral("env"),
                variables + QStringList{readableCopy(QStringLiteral(QUELMAR_EXECUTABLE))},
                platform);
    return process.waitForStarted(testTimeout(30000));
}

QByteArray SwaySession::run(const QString &program, const QStringList &arguments,
                            Platform platform) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startClient(process, program, arguments, platform);
    // This also catches a command that never started. Killing and waiting leaves no process
    // running when the QProcess goes out of scope.
    if (!process.waitForFinished(testTimeout(30000)) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    const QByteArray output = process.readAllStandardOutput();
    // Null is kept for failure, so a command that succeeds silently must return an empty but
    // non-null array. screenshot() depends on this, as grim writes to its file and prints nothing.
    return output.isNull() ? QByteArray("") : output;
}

QJsonObject SwaySession::windowNodeOf(qint64 pid) const
{
    const QByteArray tree = run(QStringLiteral("swaymsg"), {"-r", "-t", "get_tree"});
    return findNode(QJsonDocument::fromJson(tree).object(), [pid](const QJsonObject &node) {
        // A node without a pid reads as 0 and matches no real process. A window that is not
        // visible counts as absent.
        return qint64(node.value("pid").toDouble()) == pid && node.value("visible").toBool();
    });
}

QString SwaySession::appIdOf(qint64 pid) const
{
    return windowNodeOf(pid).value("app_id").toString();
}

QString SwaySession::shellOf(qint64 pid) const
{
    return windowNodeOf(pid).value("shell").toString();
}

QRect SwaySession::windowOf(qint64 pid) const
{
    const QJsonObject window = windowNodeOf(pid);
    if (window.isEmpty()) {
        return QRect();
    }
    // window_rect is relative to the node's rect: content at 2,2 in a window at 100,50 lies at
    // 102,52 in the layout.
    return rectOf(window.value("window_rect").toObject())
        .translated(rectOf(window.value("rect").toObject()).topLeft());
}

QImage SwaySession::screenshot(const QString &output) const
{
    // Written by the session's user, into its own folder.
    const QString path = runtimeDir.filePath("screenshot.ppm");
    // With the previous shot gone, the image loaded below can only be the new one.
    QFile::remove(path);
    QStringList arguments{"-t", "ppm", path};
    if (!output.isEmpty()) {
        arguments = QStringList{"-o", output} + arguments;
    }
    if (run(QStringLiteral("grim"), arguments).isNull()) {
        return QImage();
    }
    return QImage(path, "PPM");
}

QString SwaySession::readableCopy(const QString &path) const
{
    return reachable(path, runtimeDir.path());
}
