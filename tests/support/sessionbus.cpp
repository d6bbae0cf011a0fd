#include "sessionbus.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

SessionBus::SessionBus() = default;

SessionBus::~SessionBus()
{
    // Services end with the bus they were started on.
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        if (!daemon.waitForFinished(10000)) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }
}

QString SessionBus::python()
{
    return QStringLiteral("/usr/bin/python3");
}

QString SessionBus::missingTools()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return QStringLiteral("dbus-daemon is not installed");
    }
    if (!QFileInfo(python()).isExecutable()) {
        return python() + QStringLiteral(" is not installed");
    }
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import dbus, gi")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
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
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted()) {
        failure = daemon.errorString();
        return false;
    }
    if (!QTest::qWaitFor(
            [this] { return daemon.canReadLine() || daemon.state() != QProcess::Running; },
            20000) ||
        !daemon.canReadLine()) {
        failure = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromLocal8Bit(daemon.readAllStandardError());
        return false;
    }
    address = QString::fromLocal8Bit(daemon.readLine().trimmed());
    return true;
}

QProcessEnvironment SessionBus::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    return base;
}

void SessionBus::startScript(QProcess &process, const QString &script,
                             const QStringList &arguments) const
{
    process.setProcessEnvironment(environment(daemon.processEnvironment()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(python(), QStringList{script} + arguments);
}

bool SessionBus::startService(QProcess &service, const QString &script,
                              const QStringList &arguments)
{
    startScript(service, script, arguments);
    if (!service.waitForStarted()) {
        failure = service.errorString();
        return false;
    }
    const bool answered = QTest::qWaitFor(
        [&] { return service.canReadLine() || service.state() != QProcess::Running; }, 20000);
    if (!answered || service.readLine() != "ready\n") {
        failure = script + QStringLiteral(" did not come up");
        return false;
    }
    return true;
}
