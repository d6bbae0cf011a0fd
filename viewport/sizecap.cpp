#include "sizecap.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QWidget>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

constexpr int unbounded = QWIDGETSIZE_MAX;

// A limit of 0 is a query the driver did not answer, not a limit.
int bound(int limit)
{
    return limit > 0 ? limit : unbounded;
}

// The largest logical size whose device size, rounded, stays within the limit.
QSize logicalLimit(QSize deviceLimit, qreal ratio)
{
    const auto logical = [ratio](int device) {
        return device >= unbounded ? unbounded : int(std::floor(device / ratio));
    };
    return QSize(logical(deviceLimit.width()), logical(deviceLimit.height()));
}

} // namespace

QSize driverFrameLimit(const QOpenGLContext *context)
{
    GLint texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    GLint viewportDimensions[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDimensions);
    const int square = std::min(bound(texture), bound(renderbuffer));
    QSize limit(std::min(square, bound(viewportDimensions[0])),
                std::min(square, bound(viewportDimensions[1])));

    // Asked only where the driver knows the names, which would otherwise
    // leave an error behind for the frame to find.
    const QSurfaceFormat format = context->format();
    if (!context->isOpenGLES() && (format.version() >= qMakePair(4, 3) ||
                                   context->hasExtension("GL_ARB_framebuffer_no_attachments"))) {
        GLint framebufferWidth = 0;
        glGetIntegerv(GL_MAX_FRAMEBUFFER_WIDTH, &framebufferWidth);
        GLint framebufferHeight = 0;
        glGetIntegerv(GL_MAX_FRAMEBUFFER_HEIGHT, &framebufferHeight);
        limit = limit.boundedTo(QSize(bound(framebufferWidth), bound(framebufferHeight)));
    }
    return limit;
}

void capSizeToDriverLimits(QWidget *viewport)
{
    const QSize limit = driverFrameLimit(QOpenGLContext::currentContext());
    // A context made again (the viewport moved to another window) finds the
    // cap it had.
    if (auto *cap = viewport->findChild<SizeCap *>(QString(), Qt::FindDirectChildrenOnly)) {
        cap->setDeviceLimit(limit);
    } else {
        new SizeCap(viewport, limit);
    }
}

SizeCap::SizeCap(QWidget *viewport, QSize deviceLimit)
    : QObject(viewport), viewport(viewport), deviceLimit(deviceLimit),
      viewportOwnMaximum(viewport->maximumSize())
{
    viewport->installEventFilter(this);
    apply();
}

void SizeCap::setDeviceLimit(QSize limit)
{
    deviceLimit = limit;
    apply();
}

bool SizeCap::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The window system may set a window's size past its maximum (a
        // client resizing it without a window manager in between). Put back
        // at once: the window's next paint would make an image of that size.
        if (watched == window &&
            window->size() != window->size().boundedTo(window->maximumSize())) {
            window->resize(window->size().boundedTo(window->maximumSize()));
        }
        break;
    case QEvent::ParentChange:
    case QEvent::ScreenChangeInternal:
        // Another window, or another screen with another device pixel ratio.
        applySoon();
        break;
    default:
        break;
    }
    return false;
}

void SizeCap::watchWindow()
{
    QWidget *const current = viewport->window();
    if (current == window) {
        return;
    }
    if (window && window != viewport) {
        window->removeEventFilter(this);
        window->setMaximumSize(windowOwnMaximum);
    }
    window = current;
    if (window != viewport) {
        windowOwnMaximum = window->maximumSize();
        window->installEventFilter(this);
    }
}

void SizeCap::apply()
{
    applyPending = false;
    watchWindow();
    const QSize cap = logicalLimit(deviceLimit, viewport->devicePixelRatioF());
    // The viewport's frame is its own size; the window composes an image of
    // its whole size with the same driver.
    viewport->setMaximumSize(viewportOwnMaximum.boundedTo(cap));
    if (window != viewport) {
        window->setMaximumSize(windowOwnMaximum.boundedTo(cap));
    }
    const QSize allowed = window->size().boundedTo(window->maximumSize());
    if (allowed != window->size()) {
        window->resize(allowed);
    }
}

void SizeCap::applySoon()
{
    if (applyPending) {
        return;
    }
    applyPending = true;
    QMetaObject::invokeMethod(this, &SizeCap::apply, Qt::QueuedConnection);
}
