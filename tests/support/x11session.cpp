/*
 * Decides from environment variables whether X11 tools can be used, and watches the root window
 * for a property over a display connection of its own. That connection is opened and closed within
 * one call, so no state is left between calls.
 */
#include "x11session.h"

#include <QDeadlineTimer>
#include <QString>

#include <X11/Xlib.h>
#include <algorithm>
#include <poll.h>

QString x11ToolsUnusableReason()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // A platform list such as "xcb;wayland" passes too, as only the start is compared.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) {
        return QStringLiteral("needs X11 tools, and Qt runs on %1 here").arg(platform);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return QStringLiteral("needs X11 tools, and this is a Wayland session without X11");
    }
    return QString();
}

bool waitForRootWindowProperty(const char *name, int timeout)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    const Atom property = XInternAtom(display, name, False);
    // Without this selection the server sends no property notices, and the loop below would run to
    // its deadline.
    XSelectInput(display, root, PropertyChangeMask);
    const auto isSet = [&] {
        int propertyCount = 0;
        Atom *properties = XListProperties(display, root, &propertyCount);
        const bool found = std::find(properties, properties + propertyCount, property) !=
                           properties + propertyCount;
        if (properties) {
            XFree(properties);
        }
        return found;
    };
    // Listening before the first look, so that no change falls between.
    bool set = isSet();
    const QDeadlineTimer deadline(timeout);
    while (!set && !deadline.hasExpired()) {
        // XPending also flushes requests and reads what has arrived. Polling while events already
        // sit in Xlib's queue could sleep through them, as the socket would show nothing new.
        if (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Deleting the property sends a notice as well, so the state is checked.
        set = event.type == PropertyNotify && event.xproperty.atom == property &&
              event.xproperty.state == PropertyNewValue;
    }
    XCloseDisplay(display);
    return set;
}
