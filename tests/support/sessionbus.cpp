/*
 * Runs a private D-Bus session bus for the tests, with an accessibility bus and Python services on
 * it. start() comes first: it launches the daemon and reads the address that environment() then
 * hands to the processes started later. Steps that can fail return false and leave the reason in
 * failure, which error() returns. The daemon's environment, without a display and with its own
 * runtime folder, is the base for everything launched afterwards.
 */
#include "sessionbus.h"

#include "testtimeout.h"
#include "x11session.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtMath>

namespace {

const QString accessibilityBusService =
    QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service");

// The launcher that the session bus would start for the accessibility bus.
QString accessibilityBusLauncher()
{
    QFile service(accessibilityBusService);
    if (!service.open(QIODevice::ReadOnly)) {
        return QString();
    }
    // The multiline option lets ^ match at the Exec line inside the file. The capture stops at the
    // first blank, so arguments are dropped. Without a match it is empty, which
    // startAccessibilityBus() reports as a failure.
    const QRegularExpressionMatch exec =
        QRegularExpression(QStringLiteral("^Exec=(\\S+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(service.readAll()));
    return exec.captured(1);
}

} // namespace

SessionBus::SessionBus() = default;

// The accessibility bus goes first, while the session bus it is connected to still runs. Each
// process is asked to terminate and killed only if it does not, and is waited for because
// destroying a running QProcess warns and kills it.
SessionBus::~SessionBus()
{
    if (accessibilityBus.state() != QProcess::NotRunning) {
        accessibilityBus.terminate();
        if (!accessibilityBus.waitForFinished(testTimeout(10000))) {
            accessibilityBus.kill();
            accessibilityBus.waitForFinished();
        }
    }
    // Services end with the bus they were started on.
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        if (!daemon.waitForFinished(testTimeout(10000))) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }
}

QString SessionBus::python()
{
    return QStringLiteral("/usr/bin/python3");
}

// Returns the first thing missing, or an empty string. The modules are probed by importing them in
// the same interpreter that startScript() uses, as another Python may have different ones.
QString SessionBus::missingTools()
{
    for (const char *tool : {"dbus-daemon", "gdbus"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QString::fromLatin1(tool) + QStringLiteral(" is not installed");
        }
    }
    if (!QFileInfo(python()).isExecutable()) {
        return python() + QStringLiteral(" is not installed");
    }
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import dbus, gi")});
    // The exit status is tested too, since the exit code means nothing after a crash.
    if (!probe.waitForFinished(testTimeout(30000)) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        return QStringLiteral("python3's D-Bus or GObject module is not installed");
    }
    return QString();
}

QString SessionBus::error() const
{
    return failure;
}

bool SessionBus::start()
{
    if (!runtimeDir.isValid()) {
        failure = QStringLiteral("cannot make a runtime folder");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // What the bus starts on demand (the accessibility bus) stays off the
    // shared X display, whose root window would tell every other program
    // on it where that bus is.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    daemon.setProcessEnvironment(environment);
    // As root it says it cannot raise its file limit: kept for a failure message.
    daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // Without forking, the daemon stays the direct child that the destructor can terminate. It
    // prints its address to descriptor 1, standard output, where it is read below.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted()) {
        failure = daemon.errorString();
        return false;
    }
    // The wait also ends when the daemon dies, so an early exit fails at once instead of using up
    // the timeout; the second canReadLine() tells the two outcomes apart.
    if (!QTest::qWaitFor(
            [this] { return daemon.canReadLine() || daemon.state() != QProcess::Running; },
            testTimeout(20000)) ||
        !daemon.canReadLine()) {
        failure = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromLocal8Bit(daemon.readAllStandardError());
        return false;
    }
    address = QString::fromLocal8Bit(daemon.readLine().trimmed());
    return true;
}

// Works on a copy, so the caller's environment stays as it was. Before start() has succeeded there
// is no address to insert.
QProcessEnvironment SessionBus::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    return base;
}

// Errors go straight to the test's own output, while standard output stays readable for the
// caller.
void SessionBus::startScript(QProcess &process, const QString &script,
                             const QStringList &arguments) const
{
    process.setProcessEnvironment(environment(daemon.processEnvironment()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(python(), QStringList{script} + arguments);
}

// The script must print "ready" as its first line once it can serve. The caller owns the process
// and has to keep it alive as long as the service is needed.
bool SessionBus::startService(QProcess &service, const QString &script,
                              const QStringList &arguments)
{
    startScript(service, script, arguments);
    if (!service.waitForStarted()) {
        failure = service.errorString();
        return false;
    }
    const bool answered = QTest::qWaitFor(
        [&] { return service.canReadLine() || service.state() != QProcess::Running; },
        testTimeout(20000));
    // A script that died without output yields an empty line here and so fails as well.
    if (!answered || service.readLine() != "ready\n") {
        failure = script + QStringLiteral(" did not come up");
        return false;
    }
    return true;
}

bool SessionBus::startAccessibilityBus()
{
    const QString launcher = accessibilityBusLauncher();
    if (launcher.isEmpty()) {
        failure = accessibilityBusService + QStringLiteral(" names no launcher");
        return false;
    }
    // With the display, unlike what this bus starts on demand: the test
    // runs on a display of its own, whose root window is the test's alone.
    QProcessEnvironment launcherEnvironment = environment(daemon.processEnvironment());
    // Read from the test's own environment, because start() removed it from the daemon's.
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        launcherEnvironment.insert(QStringLiteral("DISPLAY"), display);
    }
    accessibilityBus.setProcessEnvironment(launcherEnvironment);
    accessibilityBus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    accessibilityBus.start(launcher, {QStringLiteral("--launch-immediately")});
    if (!accessibilityBus.waitForStarted()) {
        failure = launcher + QStringLiteral(": ") + accessibilityBus.errorString();
        return false;
    }
    // gdbus waits for the name to be taken, by the bus's own notice of it.
    QProcess nameWait;
    nameWait.setProcessEnvironment(launcherEnvironment);
    nameWait.setProcessChannelMode(QProcess::ForwardedChannels);
    // gdbus takes whole seconds, so the timeout is rounded up: 2500 ms would become 3, not 2.
    nameWait.start(QStringLiteral("gdbus"), {QStringLiteral("wait"), QStringLiteral("--session"),
                                             QStringLiteral("--timeout"),
                                             QString::number(qCeil(testTimeout(20000) / 1000.0)),
                                             QStringLiteral("org.a11y.Bus")});
    // This wait asks for 30 seconds against the 20 given to gdbus, which leaves gdbus room to give
    // up by itself and return a failing exit code.
    if (!nameWait.waitForFinished(testTimeout(30000)) || nameWait.exitCode() != 0) {
        failure = QStringLiteral("the accessibility bus did not take its name");
        return false;
    }
    // The name and the property come in no fixed order.
    if (!display.isEmpty() && !waitForRootWindowProperty("AT_SPI_BUS", testTimeout(20000))) {
        failure = QStringLiteral("the accessibility bus was not published on the display");
        return false;
    }
    return true;
}
