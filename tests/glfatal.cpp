// glfatal: preloaded into the shipped program (LD_PRELOAD), it ends the
// viewport's first GL call of its own, enabling the depth test in
// initializeGL while the window is shown, in a fatal toolkit message, as a
// toolkit or driver that gives up there would. The display is open by then,
// the window not yet shown. The abort it causes leaves no core file.
#include <QtGlobal>

#include <GL/gl.h>

#include <dlfcn.h>
#include <sys/resource.h>

extern "C" void glEnable(GLenum capability)
{
    if (capability == GL_DEPTH_TEST) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        qFatal("glfatal: the GL driver gave up");
    }
    using Enable = void (*)(GLenum);
    static const auto driver = reinterpret_cast<Enable>(dlsym(RTLD_NEXT, "glEnable"));
    driver(capability);
}
