#include "viewportcontext.h"

#include <QOpenGLWidget>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

// A GL widget makes its context when it is shown with an area in a window
// that exists, so by then the one it has is all it will get. The check costs
// nothing beside the widget's own state.
bool triedWithoutContext(const QOpenGLWidget *widget)
{
    return widget->isVisible() && !widget->size().isEmpty() &&
           widget->window()->windowHandle() != nullptr && !widget->isValid();
}

} // namespace

bool GLContextCheck::show(QWidget &window)
{
    window.show();

    const auto widgets = window.findChildren<QOpenGLWidget *>();
    if (std::none_of(widgets.cbegin(), widgets.cend(), triedWithoutContext)) {
        held.release();
        return true;
    }

    QStringList reported = held.take();
    reported.removeDuplicates();
    QByteArray line = "Quelmar Cad Cam: no OpenGL context could be made for the viewport";
    if (!reported.isEmpty()) {
        line += " (" + reported.join(QStringLiteral("; ")).toLocal8Bit() + ')';
    }
    std::fprintf(stderr, "%s.\n", line.constData());
    std::fflush(stderr);
    return false;
}
