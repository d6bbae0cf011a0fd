// Times the real main window's viewport in one process: a frame of the
// scene against a clear-only frame of the same size, a pick against the
// scene's frame and against a whole presented frame, each navigation
// handler per event, and the idle frame rate. Prints medians; it never
// fails on a figure.
#include "clearviewport.h"
#include "clearwindow.h"
#include "glwidgetaccess.h"
#include "inputevents.h"
#include "mainwindow.h"
#include "opengl.h"
#include "startup.h"
#include "stdoutcapture.h"
#include "viewportfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int runs = 31;

double nowNs()
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median over runs of the time per repetition of work, in ns.
double timePerCall(int repetitions, const std::function<void()> &work)
{
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        const double start = nowNs();
        for (int i = 0; i < repetitions; ++i) {
            work();
        }
        samples.push_back((nowNs() - start) / repetitions);
    }
    return median(samples);
}

void renderFrame(QOpenGLWidget *widget)
{
    callPaintGL(widget);
    glFinish();
}

void discardMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// A frame as the user pays for it, in ns: from the request to the swap, the
// scene rendered, composed into the window and handed to the window system.
// Median of frames requested one at a time.
double presentedFrameNs(QOpenGLWidget *widget)
{
    int swapped = 0;
    const QMetaObject::Connection counting =
        QObject::connect(widget, &QOpenGLWidget::frameSwapped, [&swapped] { ++swapped; });
    std::vector<double> samples;
    QElapsedTimer patience;
    patience.start();
    for (int frame = 0; frame < 4 * runs && patience.elapsed() < 30000; ++frame) {
        const int before = swapped;
        const double start = nowNs();
        widget->update();
        while (swapped == before && patience.elapsed() < 30000) {
            QCoreApplication::processEvents();
        }
        samples.push_back(nowNs() - start);
    }
    QObject::disconnect(counting);
    return median(samples);
}

double framesPerSecond(QOpenGLWidget *widget, int milliseconds)
{
    QSignalSpy frames(widget, &QOpenGLWidget::frameSwapped);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(milliseconds);
    return frames.count() * 1000.0 / double(clock.elapsed());
}

// Median frame times of the scene and of the clear-only widget, in ns. The
// two alternate so that drift hits both alike.
std::pair<double, double> frameTimes(QOpenGLWidget *scene, QOpenGLWidget *clear)
{
    constexpr int framesPerRun = 40;
    std::vector<double> sceneSamples;
    std::vector<double> clearSamples;
    for (int run = 0; run < runs; ++run) {
        for (QOpenGLWidget *widget : {scene, clear}) {
            widget->makeCurrent();
            renderFrame(widget);
            const double start = nowNs();
            for (int i = 0; i < framesPerRun; ++i) {
                renderFrame(widget);
            }
            const double perFrame = (nowNs() - start) / framesPerRun;
            widget->doneCurrent();
            (widget == scene ? sceneSamples : clearSamples).push_back(perFrame);
        }
    }
    return {median(sceneSamples), median(clearSamples)};
}

// Waits for a frame swapped once the widget has the size: the layout
// gives a fixed size on its next pass.
bool frameSwappedAt(QOpenGLWidget *widget, const QSize &size)
{
    bool drawn = false;
    const QMetaObject::Connection watching = QObject::connect(
        widget, &QOpenGLWidget::frameSwapped, [&] { drawn = drawn || widget->size() == size; });
    const bool swapped = QTest::qWaitFor([&] { return drawn; }, 10000);
    QObject::disconnect(watching);
    return swapped;
}

struct NavigationCase
{
    const char *name;
    std::function<void(QWidget *, int)> send;
};

} // namespace

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication application(argc, argv);

    ViewportFixture fixture(ViewportFixture::Host::InMainWindow);
    if (!fixture.show()) {
        std::fprintf(stderr, "bench_viewport: the main window drew no frame\n");
        return 1;
    }
    MainWindow &window = *fixture.window();
    opengl *view = fixture.view();

    ClearWindow clearWindow;
    ClearViewport *clearView = clearWindow.viewport();
    clearView->setFixedSize(view->size());
    if (!showUntilFirstFrame(&clearWindow, clearView)) {
        std::fprintf(stderr, "bench_viewport: the clear-only window drew no frame\n");
        return 1;
    }

    std::printf("window %dx%d, viewport %dx%d (device pixel ratio %.2f), median of %d runs\n",
                window.width(), window.height(), view->width(), view->height(),
                view->devicePixelRatioF(), runs);

    const auto [sceneFrame, clearFrame] = frameTimes(view, clearView);
    std::printf("frame, scene:        %10.1f us\n", sceneFrame / 1000);
    std::printf("frame, clear only:   %10.1f us\n", clearFrame / 1000);
    std::printf("scene / clear:       %10.3f   (target <= 1.10)\n", sceneFrame / clearFrame);

    // A pick on square 2's right edge, CAD (100, 50): one hit.
    const double ratio = double(view->width()) / double(view->height());
    const double top = 500 / ratio;
    const QPointF onSquare((100 + 500) / 1000.0 * view->width(),
                           (top - 50) / (2 * top) * view->height());
    const QtMessageHandler previousHandler = qInstallMessageHandler(discardMessages);
    double pick = 0;
    {
        // The count lines of all the picks fit in the pipe's buffer.
        StdoutCapture counts;
        pick = timePerCall(20, [&] { fixture.click(onSquare, Qt::LeftButton); });
    }
    std::printf("pick:                %10.1f us\n", pick / 1000);
    std::printf("pick / scene frame:  %10.3f   (target <= 1)\n", pick / sceneFrame);

    const double wholeFrame = presentedFrameNs(view);
    std::printf("whole frame:         %10.1f us   (update to swap: render, compose, present)\n",
                wholeFrame / 1000);
    std::printf("pick / whole frame:  %10.4f\n", pick / wholeFrame);

    // Navigation handlers, against the same events sent to a widget that
    // keeps the base class's handlers: the difference is the handlers' own.
    const NavigationCase cases[] = {
        {"move",
         [](QWidget *target, int i) {
             sendMouse(target, QEvent::MouseMove, QPointF(300 + (i & 63), 200 + (i & 31)),
                       Qt::NoButton, Qt::NoButton);
         }},
        {"middle-drag move",
         [](QWidget *target, int i) {
             sendMouse(target, QEvent::MouseMove, QPointF(300 + (i & 63), 200 + (i & 31)),
                       Qt::NoButton, Qt::MiddleButton);
         }},
        {"right-drag move",
         [](QWidget *target, int i) {
             sendMouse(target, QEvent::MouseMove, QPointF(300 + (i & 63), 200 + (i & 31)),
                       Qt::NoButton, Qt::RightButton);
         }},
        {"press (middle)",
         [](QWidget *target, int) {
             sendMouse(target, QEvent::MouseButtonPress, QPointF(300, 200), Qt::MiddleButton,
                       Qt::MiddleButton);
         }},
        {"wheel",
         [](QWidget *target, int i) {
             sendWheel(target, QPointF(300, 200), QPoint(0, i & 1 ? -120 : 120));
         }},
    };
    constexpr int eventsPerRun = 20000;
    std::printf("%-18s %12s %14s\n", "event", "ns/event", "base handler");
    for (const NavigationCase &navigation : cases) {
        int counter = 0;
        const double own = timePerCall(eventsPerRun, [&] { navigation.send(view, counter++); });
        counter = 0;
        const double base =
            timePerCall(eventsPerRun, [&] { navigation.send(clearView, counter++); });
        std::printf("%-18s %12.1f %14.1f\n", navigation.name, own, base);
    }
    qInstallMessageHandler(previousHandler);

    // The scene's extra cost at a much smaller size tells fill from the
    // fixed cost of each draw call.
    const QSize small(320, 160);
    view->setFixedSize(small);
    clearView->setFixedSize(small);
    if (!frameSwappedAt(view, small) || !frameSwappedAt(clearView, small)) {
        std::fprintf(stderr, "bench_viewport: no frame at 320x160\n");
        return 1;
    }
    const auto [smallScene, smallClear] = frameTimes(view, clearView);
    std::printf("at 320x160: scene %.1f us, clear only %.1f us, scene - clear %.1f us "
                "(%.1f us at full size)\n",
                smallScene / 1000, smallClear / 1000, (smallScene - smallClear) / 1000,
                (sceneFrame - clearFrame) / 1000);
    view->setMinimumSize(0, 0);
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // Presented frames at idle, each window on its own.
    clearWindow.hide();
    const double sceneRate = framesPerSecond(view, 3000);
    window.hide();
    clearWindow.show();
    if (!QTest::qWaitForWindowExposed(&clearWindow)) {
        return 1;
    }
    const double clearRate = framesPerSecond(clearView, 3000);
    std::printf("idle frames/s, real viewport: %6.1f, clear only: %6.1f\n", sceneRate, clearRate);
    return 0;
}
