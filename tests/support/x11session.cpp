#include "x11session.h"

#include <QtGlobal>

QString x11ToolsUnusableReason()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) {
        return QStringLiteral("needs X11 tools, and Qt runs on %1 here").arg(platform);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return QStringLiteral("needs X11 tools, and this is a Wayland session without X11");
    }
    return QString();
}
