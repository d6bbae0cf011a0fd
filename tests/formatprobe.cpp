// formatprobe: preloaded into the shipped program (LD_PRELOAD), it reports on
// standard error the format each native window and each GL context of the
// widgets is created with, so a test sees what the program itself asks for.
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include <cstdio>
#include <dlfcn.h>

namespace {

void report(const char *what, const QSurfaceFormat &format)
{
    std::fprintf(stderr,
                 "formatprobe: %s renderable %d profile %d depth %d red %d green %d blue %d "
                 "alpha %d\n",
                 what, int(format.renderableType()), int(format.profile()),
                 format.depthBufferSize(), format.redBufferSize(), format.greenBufferSize(),
                 format.blueBufferSize(), format.alphaBufferSize());
    std::fflush(stderr);
}

template <typename Function>
Function qtOwn(const char *symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

// Qt's own definitions stay in charge; these only look on the way through.
void QWindow::create()
{
    static const auto qtCreate = qtOwn<void (*)(QWindow *)>("_ZN7QWindow6createEv");
    report("window", requestedFormat());
    qtCreate(this);
}

bool QOpenGLContext::create()
{
    static const auto qtCreate = qtOwn<bool (*)(QOpenGLContext *)>("_ZN14QOpenGLContext6createEv");
    report("context", format());
    return qtCreate(this);
}
