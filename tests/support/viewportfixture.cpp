#include "viewportfixture.h"

#include "glerrors.h"
#include "glwidgetaccess.h"
#include "inputevents.h"
#include "mainwindow.h"
#include "messagecapture.h"
#include "opengl.h"
#include "stdoutcapture.h"
#include "testtimeout.h"
#include "variables.h"
#include "viewportlookup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

ViewportFixture::ViewportFixture(Host host, const QSize &size, const QSize &containerSize)
    : host(host), size(size)
{
    switch (host) {
    case Host::Alone:
        viewWidget = new opengl;
        top.reset(viewWidget);
        viewWidget->resize(size);
        break;
    case Host::InContainer:
        top = std::make_unique<QWidget>();
        top->resize(containerSize.isEmpty() ? size : containerSize);
        viewWidget = new opengl(top.get());
        viewWidget->setGeometry(QRect(QPoint(0, 0), size));
        break;
    case Host::InMainWindow: {
        auto *window = new MainWindow;
        top.reset(window);
        viewWidget = findViewport(window);
        break;
    }
    }
    if (viewWidget != nullptr) {
        QObject::connect(viewWidget, &QOpenGLWidget::frameSwapped, viewWidget, [this] {
            ++frames;
            lastFrameSize = viewWidget->size();
        });
    }
}

ViewportFixture::~ViewportFixture() = default;

opengl *ViewportFixture::view() const
{
    return viewWidget;
}

MainWindow *ViewportFixture::window() const
{
    return host == Host::InMainWindow ? static_cast<MainWindow *>(top.get()) : nullptr;
}

QWidget *ViewportFixture::topLevel() const
{
    return top.get();
}

bool ViewportFixture::show()
{
    if (viewWidget == nullptr) {
        return false;
    }
    // Keep the real pointer off the window: a stray move would change the
    // cursor position a test has set up. Every test's window sits one pixel
    // in from the screen's left edge, however large it is, and the pointer
    // rests on that edge, so no window mapped or closed beside it by another
    // test on the display can bring the pointer into this one. Wayland lets
    // no client move the pointer, nor place its window; there the pointer
    // enters only where the compositor's user puts it.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomLeft());
        top->move(1, 1);
    }
    // A bare viewport or container has no use for decorations, and
    // client-side ones would take their share of its size, rounded
    // differently at scaled ratios.
    if (host != Host::InMainWindow) {
        top->setWindowFlag(Qt::FramelessWindowHint);
    }
    if (!showUntilFirstFrame(top.get(), viewWidget)) {
        return false;
    }
    // The window system may confirm a top-level size after the first frame.
    return QTest::qWaitFor(
        [this] {
            const bool sized = host == Host::InMainWindow || viewWidget->size() == size;
            return frames > 0 && sized && lastFrameSize == viewWidget->size();
        },
        testTimeout(10000));
}

bool ViewportFixture::resize(const QSize &newSize)
{
    size = newSize;
    viewWidget->resize(newSize);
    // A top-level's new size is confirmed by the window system later.
    return QTest::qWaitFor([this] { return viewWidget->size() == size && lastFrameSize == size; },
                           testTimeout(10000));
}

bool ViewportFixture::waitForFrame(int timeout)
{
    // An event loop that ends with the frame: polling would sleep between
    // looks.
    QSignalSpy swapped(viewWidget, &QOpenGLWidget::frameSwapped);
    return swapped.wait(testTimeout(timeout));
}

int ViewportFixture::framesSwapped() const
{
    return frames;
}

void ViewportFixture::resetView()
{
    viewWidget->makeCurrent();
    callResizeGL(viewWidget->width(), viewWidget->height());
    viewWidget->doneCurrent();
    gl_rotate_x = 0;
    gl_rotate_y = 0;
    gl_rotate_z = 0;
}

void ViewportFixture::callPaintGL()
{
    ::callPaintGL(viewWidget);
}

void ViewportFixture::callResizeGL(int width, int height)
{
    ::callResizeGL(viewWidget, width, height);
}

QStringList ViewportFixture::glErrors()
{
    return drainGlErrors(viewWidget);
}

void ViewportFixture::move(const QPointF &position, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers)
{
    sendMouse(viewWidget, QEvent::MouseMove, position, Qt::NoButton, buttons, modifiers);
}

void ViewportFixture::press(const QPointF &position, Qt::MouseButton button,
                            Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    sendMouse(viewWidget, QEvent::MouseButtonPress, position, button, buttons, modifiers);
}

void ViewportFixture::release(const QPointF &position, Qt::MouseButton button,
                              Qt::MouseButtons buttons)
{
    sendMouse(viewWidget, QEvent::MouseButtonRelease, position, button, buttons);
}

void ViewportFixture::doubleClick(const QPointF &position, Qt::MouseButton button,
                                  Qt::MouseButtons buttons)
{
    sendMouse(viewWidget, QEvent::MouseButtonDblClick, position, button, buttons);
}

void ViewportFixture::click(const QPointF &position, Qt::MouseButton button)
{
    press(position, button, button);
    release(position, button, Qt::NoButton);
}

void ViewportFixture::wheel(const QPoint &angleDelta)
{
    wheel(angleDelta, QPointF(viewWidget->width() / 2.0, viewWidget->height() / 2.0));
}

void ViewportFixture::wheel(const QPoint &angleDelta, const QPointF &position)
{
    sendWheel(viewWidget, position, angleDelta);
}

void ViewportFixture::wheel(const QPoint &angleDelta, Qt::ScrollPhase phase)
{
    sendWheel(viewWidget, QPointF(viewWidget->width() / 2.0, viewWidget->height() / 2.0),
              angleDelta, Qt::NoButton, phase);
}

PickReport ViewportFixture::leftClick(const QPointF &position)
{
    MessageCapture messages;
    StdoutCapture output;
    press(position, Qt::LeftButton, Qt::LeftButton);
    const QByteArray written = output.takeWritten();
    release(position, Qt::LeftButton, Qt::NoButton);
    return PickReport(written, messages.allMessages());
}

bool ViewportFixture::drawnNear(const QImage &image, const QPoint &centre, int reach)
{
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y) {
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x) {
            if (image.valid(x, y) && (image.pixel(x, y) & 0xffffff) != 0) {
                return true;
            }
        }
    }
    return false;
}
