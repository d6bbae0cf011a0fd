/*
 * Drives a real on-screen viewport with synthetic mouse and wheel events. Each helper builds its
 * event on the stack and hands it to the widget through sendEvent, so the handler has finished
 * when the helper returns. show() must succeed before any input, because positions, zoom steps and
 * picks rely on the size, ratio and GL viewport it waits for. The zoom extents and rotation are
 * globals that outlive a fixture, and resetView() puts them back between checks.
 */
#include "viewportfixture.h"

#include "messagecapture.h"
#include "stdoutcapture.h"
#include "variables.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

ViewportFixture::ViewportFixture(const QSize &size) : size(size)
{
}

QPointF ViewportFixture::globalPosition(const QPointF &position)
{
    return QPointF(viewport.mapToGlobal(QPoint(0, 0))) + position;
}

// The fixture keeps ownership: the viewport is its member and dies with it.
opengl *ViewportFixture::widget()
{
    return &viewport;
}

bool ViewportFixture::show()
{
    // Keep the real pointer off the window: a stray move would change the
    // cursor position the tests set up. Wayland lets no client move the
    // pointer, nor place its window; there the pointer enters only where the
    // compositor's user puts it.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(screen.bottomRight());
        viewport.move(0, 0);
    }
    // Client-side decorations would take their share of the size, rounded
    // differently at fractional and scaled ratios.
    viewport.setWindowFlag(Qt::FramelessWindowHint);
    viewport.resize(size);
    viewport.show();
    if (!QTest::qWaitForWindowExposed(&viewport)) {
        return false;
    }
    // Exposure alone does not prove the size took effect. If the window ends up at another size,
    // the wait times out and show() reports failure.
    const bool resized = QTest::qWaitFor([this] {
        return screen_pixel_widht == size.width() && screen_pixel_height == size.height();
    });
    if (!resized) {
        return false;
    }
    // The grabbed image is dropped; the call is made because it runs paintGL at once.
    viewport.grabFramebuffer();
    return true;
}

void ViewportFixture::resetView()
{
    zoom_cad = 500;
    zoom_cad_left = 500;
    zoom_cad_right = 500;
    // Dividing by the aspect ratio keeps units square: 1000 x 500 pixels give a ratio of 2 and 250
    // units each way. The ratio must be nonzero, so show the viewport first.
    zoom_cad_top = 500 / screen_pixel_ratio;
    zoom_cad_bottom = 500 / screen_pixel_ratio;
    gl_rotate_x = 0;
    gl_rotate_y = 0;
    gl_rotate_z = 0;
}

// A middle or right press takes its drag origin from the last move, so move to the starting point
// before pressing.
void ViewportFixture::move(const QPointF &position, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseMove, position, Qt::NoButton, buttons, modifiers);
}

void ViewportFixture::press(const QPointF &position, Qt::MouseButton button,
                            Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseButtonPress, position, button, buttons, modifiers);
}

void ViewportFixture::release(const QPointF &position, Qt::MouseButton button,
                              Qt::MouseButtons buttons)
{
    sendMouse(QEvent::MouseButtonRelease, position, button, buttons, Qt::NoModifier);
}

// The viewport does not override the double-click handler, and QWidget's default forwards to
// mousePressEvent, so a left double click picks again.
void ViewportFixture::doubleClick(const QPointF &position, Qt::MouseButton button,
                                  Qt::MouseButtons buttons)
{
    sendMouse(QEvent::MouseButtonDblClick, position, button, buttons, Qt::NoModifier);
}

void ViewportFixture::click(const QPointF &position, Qt::MouseButton button)
{
    press(position, button, button);
    release(position, button, Qt::NoButton);
}

void ViewportFixture::wheel(const QPoint &angleDelta, const QPointF &position)
{
    QWheelEvent event(position, globalPosition(position), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&viewport, &event);
}

ViewportFixture::PickReport ViewportFixture::leftClick(const QPointF &position)
{
    // Both captures must exist before the press, since the pick runs inside it.
    MessageCapture messages;
    StdoutCapture output;
    press(position, Qt::LeftButton, Qt::LeftButton);
    const QByteArray written = output.takeWritten();
    release(position, Qt::LeftButton, Qt::NoButton);
    return {written, messages.allMessages()};
}

QStringList ViewportFixture::levelAndIdLines(const QStringList &messages)
{
    QStringList lines;
    for (const QString &message : messages) {
        if (message.startsWith(" Level : ") || message.startsWith(" ID    : ")) {
            lines << message;
        }
    }
    return lines;
}

QStringList ViewportFixture::expectedLevelAndIdLines(const QList<int> &names)
{
    QStringList lines;
    for (int name : names) {
        // A record without a name has no ID line: names 2 and 0 give level 1, ID 2, then level 0.
        if (name == 0) {
            lines << " Level :  0";
        } else {
            lines << " Level :  1" << QString(" ID    :  %1").arg(name);
        }
    }
    return lines;
}

bool ViewportFixture::drawnNear(const QImage &image, const QPoint &centre, int reach)
{
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y) {
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x) {
            // The mask drops alpha, so opaque black counts as background; points outside the image
            // are skipped.
            if (image.valid(x, y) && (image.pixel(x, y) & 0xffffff) != 0) {
                return true;
            }
        }
    }
    return false;
}

void ViewportFixture::sendMouse(QEvent::Type type, const QPointF &position, Qt::MouseButton button,
                                Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The same position serves as local and window position, fraction included.
    QMouseEvent event(type, position, position, globalPosition(position), button, buttons,
                      modifiers);
    QCoreApplication::sendEvent(&viewport, &event);
}
