// A D-Bus session bus of the test's own, as a desktop session has one, with
// services on it that the test starts: a global menu's registrar, the
// accessibility bus. Nothing the test does reaches the machine's own bus.
#ifndef SESSIONBUS_H
#define SESSIONBUS_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class SessionBus
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    // Empty when dbus-daemon and the system's python3 with its D-Bus module
    // are there; otherwise what is missing.
    static QString missingTools();

    // Starts the bus daemon; false with the reason in error() if it did not
    // come up.
    bool start();
    QString error() const;

    // The environment with this bus as the session bus.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Starts a python3 script on the bus, off the X display.
    void startScript(QProcess &process, const QString &script,
                     const QStringList &arguments = {}) const;
    // Starts one and waits for it to print "ready".
    bool startService(QProcess &service, const QString &script, const QStringList &arguments = {});

    // Starts the accessibility bus as a desktop session does at login,
    // before any program: the launcher takes its name on this bus and, on
    // an X display, tells the display's programs where the bus is by a
    // property of the root window. Returns once both are there.
    bool startAccessibilityBus();

    // The system's python3, which has the D-Bus and AT-SPI modules that
    // Debian packages, whatever python3 comes first on the path.
    static QString python();

private:
    // Where the services keep their sockets, the accessibility bus's among
    // them, apart from every other test's.
    QTemporaryDir runtimeDir;
    QProcess daemon;
    QProcess accessibilityBus;
    QString address;
    QString failure;
};

#endif // SESSIONBUS_H
