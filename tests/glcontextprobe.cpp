// glcontextprobe: makes an OpenGL context as the toolkit makes one for a
// widget, under the environment it is started in, and says on standard
// output whether it could: "made" or "failed". A setting meant to break GL
// may not break it everywhere (a newer Mesa finds its driver anyway); the
// start-failure tests ask this first.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    const bool made = context.create() && context.makeCurrent(&surface);
    std::puts(made ? "made" : "failed");
    return 0;
}
