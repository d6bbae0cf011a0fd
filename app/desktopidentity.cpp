#include "desktopidentity.h"

#include <QGuiApplication>
#include <QIcon>

void applyDesktopIdentity()
{
    // Wayland compositors match a window to its launcher, name and icon by
    // this, the desktop entry's file name; X11's WM_CLASS stays the
    // executable's name, which the entry's StartupWMClass names.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quelmar.CadCam"));
    // For window managers and task bars that do not read desktop entries:
    // the installed drawing from the icon theme, or the compiled-in copy
    // when the program runs from where it was built.
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.quelmar.CadCam"),
                         QIcon(QStringLiteral(":/application/org.quelmar.CadCam.svg"))));
}
