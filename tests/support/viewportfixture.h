// The one way a test shows the viewport and waits for its first frame, and
// the pointer input a user gives it.
#ifndef VIEWPORTFIXTURE_H
#define VIEWPORTFIXTURE_H

#include "pickreport.h"

#include <QEvent>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QStringList>

#include <memory>

class MainWindow;
class QWidget;
class opengl;

class ViewportFixture
{
public:
    enum class Host {
        // The viewport is a top-level window of the given size.
        Alone,
        // A child at (0, 0) of a plain top-level widget, so that its resizes
        // take effect at once, without a round trip through the window system.
        InContainer,
        // The main window's own viewport, as the program shows it.
        InMainWindow,
    };

    // containerSize is the top-level widget's size for InContainer (the
    // viewport's own size if empty); the main window keeps its form's size.
    explicit ViewportFixture(Host host = Host::Alone, const QSize &size = QSize(1000, 500),
                             const QSize &containerSize = QSize());
    ~ViewportFixture();
    ViewportFixture(const ViewportFixture &) = delete;
    ViewportFixture &operator=(const ViewportFixture &) = delete;

    opengl *view() const;
    // The main window, or nullptr unless the host is InMainWindow.
    MainWindow *window() const;
    QWidget *topLevel() const;

    // Shows the top-level widget and returns once a frame has been swapped
    // at the viewport's size; false if it was never exposed or never drew.
    bool show();
    // Gives the viewport a new size and waits for a frame swapped at it.
    bool resize(const QSize &newSize);
    // Waits for the next frame swapped after the call.
    bool waitForFrame(int timeout = 5000);
    int framesSwapped() const;

    // The view that a resize to the viewport's current size leaves, made by
    // the viewport's own resize handler, in the top view.
    void resetView();

    // The protected GL handlers, for frames a test runs in its own GL state
    // (selection mode, a size without area). The caller makes the context
    // current.
    void callPaintGL();
    void callResizeGL(int width, int height);
    // Drains the viewport's context of GL errors.
    QStringList glErrors();

    void move(const QPointF &position, Qt::MouseButtons buttons = Qt::NoButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void press(const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons);
    void doubleClick(const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons);
    // A press and release of the button alone, as a plain click gives them.
    void click(const QPointF &position, Qt::MouseButton button);
    // At the viewport's centre unless told otherwise.
    void wheel(const QPoint &angleDelta);
    void wheel(const QPoint &angleDelta, const QPointF &position);
    void wheel(const QPoint &angleDelta, Qt::ScrollPhase phase);

    // A left press and release. What the press wrote is taken from the pipe
    // as soon as it returns, without flushing stdio on the pick's behalf.
    PickReport leftClick(const QPointF &position);

    // Whether anything but the black background lies within reach of centre.
    static bool drawnNear(const QImage &image, const QPoint &centre, int reach);

private:
    Host host;
    QSize size;
    std::unique_ptr<QWidget> top;
    opengl *viewWidget = nullptr;
    int frames = 0;
    QSize lastFrameSize;
};

#endif // VIEWPORTFIXTURE_H
