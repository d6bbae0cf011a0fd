#include "displayfailure.h"

#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

// The value given to a toolkit option, spelled with one dash or two, or a
// null array.
QByteArray optionValue(int argc, char *argv[], const QByteArray &option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == '-' + option || argument == "--" + option) {
            return QByteArray(argv[i + 1]);
        }
    }
    return QByteArray();
}

} // namespace

DisplayFailureReport::DisplayFailureReport(int argc, char *argv[])
    : line(lineFor(argc, argv)), held([this](const QStringList &, const QString &) {
          // Nothing the toolkit said is more use than this line, and the
          // half-made application object is better left alone than destroyed.
          std::fprintf(stderr, "%s\n", line.constData());
          std::fflush(stderr);
          _exit(1);
      })
{
}

void DisplayFailureReport::release()
{
    held.release();
}

QByteArray DisplayFailureReport::lineFor(int argc, char *argv[])
{
    QByteArray display = optionValue(argc, argv, "display");
    if (display.isNull()) {
        display = qgetenv("DISPLAY");
    }
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    QByteArray platform = optionValue(argc, argv, "platform");
    if (platform.isNull()) {
        platform = qgetenv("QT_QPA_PLATFORM");
    }

    QList<QByteArray> named;
    if (!platform.isEmpty()) {
        named << "platform \"" + platform + '"';
    }
    if (!display.isEmpty()) {
        named << "display \"" + display + '"';
    }
    if (!waylandDisplay.isEmpty()) {
        named << "Wayland display \"" + waylandDisplay + '"';
    }
    if (display.isEmpty() && waylandDisplay.isEmpty()) {
        named << "neither DISPLAY nor WAYLAND_DISPLAY names one";
    }
    return "Quelmar Cad Cam: no display could be opened (" + named.join(", ") + ").";
}
