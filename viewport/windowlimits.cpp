#include "windowlimits.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

constexpr int unbounded = QWIDGETSIZE_MAX;

// A limit of 0 is a query the driver did not answer, not a limit.
int driverLimit(GLenum name, int index = 0)
{
    GLint values[2] = {0, 0};
    glGetIntegerv(name, values);
    return values[index] > 0 ? values[index] : unbounded;
}

// The largest width and height in device pixels that the context's
// textures, renderbuffers, viewport and framebuffers all allow.
QSize driverFrameLimit(const QOpenGLContext *context)
{
    const int square =
        std::min(driverLimit(GL_MAX_TEXTURE_SIZE), driverLimit(GL_MAX_RENDERBUFFER_SIZE));
    QSize limit(std::min(square, driverLimit(GL_MAX_VIEWPORT_DIMS, 0)),
                std::min(square, driverLimit(GL_MAX_VIEWPORT_DIMS, 1)));
    // Asked only where the driver knows the names, which would otherwise
    // leave an error behind for the frame to find.
    if (!context->isOpenGLES() && (context->format().version() >= qMakePair(4, 3) ||
                                   context->hasExtension("GL_ARB_framebuffer_no_attachments"))) {
        limit = limit.boundedTo(
            QSize(driverLimit(GL_MAX_FRAMEBUFFER_WIDTH), driverLimit(GL_MAX_FRAMEBUFFER_HEIGHT)));
    }
    return limit;
}

// The largest logical size whose device size, rounded, stays within the limit.
QSize logicalLimit(QSize deviceLimit, qreal ratio)
{
    const auto logical = [ratio](int device) {
        return device >= unbounded ? unbounded : int(std::floor(device / ratio));
    };
    return QSize(logical(deviceLimit.width()), logical(deviceLimit.height()));
}

// The limits of one window, kept as its child.
class WindowLimits : public QObject
{
    Q_OBJECT

public:
    explicit WindowLimits(QWidget *window)
        : QObject(window), window(window), ownMaximum(window->maximumSize())
    {
        window->installEventFilter(this);
    }

    void apply(QSize limit)
    {
        deviceLimit = limit;
        // A window made anew has a new handle to watch; its viewport's new
        // context brings the limits here again.
        disconnect(screenChange);
        if (const QWindow *handle = window->windowHandle()) {
            // Another screen may have another device pixel ratio. Queued:
            // the toolkit tells the widgets of the new screen after this.
            screenChange = connect(
                handle, &QWindow::screenChanged, this, [this] { apply(deviceLimit); },
                Qt::QueuedConnection);
        }
        // A smaller maximum of the window's own stays. A window already
        // larger, on a denser screen, is shrunk as the maximum is set by
        // Qt 5.15 and 6 on X11 and sway; put back here all the same, for a
        // platform that leaves it to the next resize.
        window->setMaximumSize(
            ownMaximum.boundedTo(logicalLimit(deviceLimit, window->devicePixelRatioF())));
        putBack();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window system may set a window's size past its maximum (a
        // client resizing it without a window manager in between): the
        // window's next paint would make an image of that size.
        if (event->type() == QEvent::Resize) {
            putBack();
        }
        return false;
    }

private:
    void putBack()
    {
        const QSize allowed = window->size().boundedTo(window->maximumSize());
        if (allowed != window->size()) {
            window->resize(allowed);
        }
    }

    QWidget *const window;
    const QSize ownMaximum;
    QSize deviceLimit;
    QMetaObject::Connection screenChange;
};

} // namespace

void limitWindowToDriver(QWidget *viewport)
{
    QWidget *const window = viewport->window();
    auto *limits = window->findChild<WindowLimits *>(QString(), Qt::FindDirectChildrenOnly);
    if (!limits) {
        limits = new WindowLimits(window);
    }
    limits->apply(driverFrameLimit(QOpenGLContext::currentContext()));
}

#include "windowlimits.moc"
