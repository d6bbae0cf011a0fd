// A headless sway session of its own, for tests that run the program as a
// Wayland user has it: the compositor's input, screenshots and window
// management. Sway refuses to run as root, so when the test runs as root the
// session and every client in it run as the unprivileged user "nobody".
#ifndef SWAYSESSION_H
#define SWAYSESSION_H

#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SwaySession
{
public:
    // How clients reach the compositor: as Wayland clients, or as X clients
    // of sway's own XWayland server, as a program set to Qt's xcb platform
    // does.
    enum class Platform { Wayland, XWayland };

    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession &) = delete;
    SwaySession &operator=(const SwaySession &) = delete;

    // Empty when sway, swaymsg and grim (and for XWayland, Xwayland and
    // xdpyinfo) are all installed; otherwise why not.
    static QString missingTools(Platform platform = Platform::Wayland);

    // Starts sway with one output of logicalSize at the given scale, whose
    // windows titled floatingTitle float at their own size, and for
    // XWayland its X server. False with the reason in error() if it did not
    // come up.
    bool start(const QSize &logicalSize, int scale, const QString &floatingTitle,
               Platform platform = Platform::Wayland);
    QString error() const;

    // Starts program in the session as its user: on Wayland with Qt left to
    // choose the platform as in a user's Wayland session, on XWayland with
    // the xcb platform.
    void startClient(QProcess &process, const QString &program, const QStringList &arguments = {},
                     Platform platform = Platform::Wayland) const;

    // Starts the shipped program in the session as startClient() does, with
    // the variables given (NAME=value) set for it alone, a library to
    // preload, say, and waits until it runs; false if it did not start, the
    // reason in the process's errorString().
    bool startProgram(QProcess &process, const QStringList &variables = {},
                      Platform platform = Platform::Wayland) const;

    // Waits until the compositor has taken a pointer device of a client's
    // (a virtual pointer) into its seat: input sent before is lost. For
    // XWayland, also until its X server lists the pointer, as at login: Qt's
    // X11 platform reads the devices once as it starts and then watches for
    // new ones, so a pointer added in between never scrolls its windows.
    bool waitForPointer(Platform platform = Platform::Wayland) const;

    // Runs a command in the session and returns its standard output, or a
    // null array if it failed; for XWayland, as an X client.
    QByteArray run(const QString &program, const QStringList &arguments,
                   Platform platform = Platform::Wayland) const;

    // The content area, in layout coordinates, of the window of that
    // process, or an empty rectangle while there is none.
    QRect windowOf(qint64 pid) const;

    // The Wayland app_id of that process's window, or an empty string while
    // there is none.
    QString appIdOf(qint64 pid) const;

    // How that process's window reached the compositor: "xdg_shell" for a
    // Wayland client, "xwayland" for an X client, empty while there is none.
    QString shellOf(qint64 pid) const;

    // The whole output as the compositor shows it, in device pixels; of one
    // output, named, where there are more.
    QImage screenshot(const QString &output = QString()) const;

    // A path to the file that the session's user can read: a copy in the
    // session's folder when the test runs as root, as for the programs the
    // session starts; for a library its clients preload, say.
    QString readableCopy(const QString &path) const;

private:
    QStringList asSessionUser(const QString &program, const QStringList &arguments) const;
    QProcessEnvironment clientEnvironment(Platform platform = Platform::Wayland) const;
    QJsonObject windowNodeOf(qint64 pid) const;
    bool seatHasPointer() const;
    bool xServerHasPointer() const;

    QTemporaryDir runtimeDir;
    QProcess sway;
    QString waylandDisplay;
    QString swaySocket;
    QString xDisplay;
    QString failure;
};

#endif // SWAYSESSION_H
