#include "glwidgetaccess.h"

#include "testtimeout.h"

#include <QOpenGLWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// The handlers are protected; naming them through a subclass gives member
// pointers, and the calls still dispatch to the widget's own overrides.
struct HandlerAccess : QOpenGLWidget
{
    static void paint(QOpenGLWidget *widget)
    {
        (widget->*&HandlerAccess::paintGL)();
    }
    static void resize(QOpenGLWidget *widget, int width, int height)
    {
        (widget->*&HandlerAccess::resizeGL)(width, height);
    }
};

} // namespace

bool showUntilFirstFrame(QWidget *topLevel, QOpenGLWidget *widget)
{
    // Listening before the show: the first frame may come with the exposure.
    QSignalSpy frames(widget, &QOpenGLWidget::frameSwapped);
    topLevel->show();
    if (!QTest::qWaitForWindowExposed(topLevel)) {
        return false;
    }
    return !frames.isEmpty() || frames.wait(testTimeout(10000));
}

void callPaintGL(QOpenGLWidget *widget)
{
    HandlerAccess::paint(widget);
}

void callResizeGL(QOpenGLWidget *widget, int width, int height)
{
    HandlerAccess::resize(widget, width, height);
}
