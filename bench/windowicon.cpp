// The CPU time the window's icon costs before the first frame, in one run:
// building it and creating a native window that carries it, in a process
// that has already drawn a tool bar icon, as the program has by then.
//   bench_windowicon compiled-in|drawing|none
// compiled-in is the program's own way; drawing the scalable drawing from
// the icon theme or the source tree, as the toolkit drew it before the
// build drew the sizes; none no icon. Prints the milliseconds.
#include "desktopidentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QRasterWindow>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const char *mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "compiled-in") && std::strcmp(mode, "drawing") &&
        std::strcmp(mode, "none")) {
        std::fprintf(stderr, "usage: bench_windowicon compiled-in|drawing|none\n");
        return 2;
    }
    // What every mode pays alike: the SVG icon engine, and a first window.
    QIcon(QStringLiteral(":/icons/3d.svg")).pixmap(24);
    QRasterWindow().create();

    const double start = threadCpuMs();
    if (!std::strcmp(mode, "compiled-in")) {
        applyDesktopIdentity();
    } else if (!std::strcmp(mode, "drawing")) {
        QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quelmar.CadCam"),
                                                        QIcon(QStringLiteral(QUELMAR_DRAWING))));
    }
    QRasterWindow window;
    window.create();
    std::printf("%.3f\n", threadCpuMs() - start);
    return 0;
}
