// The shipped program asked for a window larger than the GL driver can draw,
// by its -geometry option or by a window manager's resize: the window stops
// at the driver's limits, in device pixels at every device pixel ratio, picks
// keep finding what is drawn, and closing it ends the program with status 0.
// Beyond the limits the driver could make neither the viewport's frame nor
// the window's composed image, and crashed trying.
//
// The driver sees device pixels only, the same at every ratio, and at its
// own limits each frame is a quarter gigapixel drawn and composed in
// software, for as long as the window is open: half a minute a row on a busy
// machine. So the driver's own limits are met at ratio 1. At the other
// ratios, where the program and the toolkit turn logical sizes into device
// pixels, the driver reports smaller limits through a preloaded library.
//
// The driver's own limits are not read here as the program reads them: the
// test has the driver draw frames as long as the window's edges and a little
// longer, and the window must be as wide and as high as the largest frame
// the driver draws, and no more.
#include "messagecapture.h"
#include "preload.h"
#include "programfixture.h"
#include "surface.h"
#include "testmain.h"
#include "testtimeout.h"
#include "x11session.h"
#include "xdotool.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <GL/gl.h>
#include <cmath>
#include <functional>

namespace {

// Limits the driver reports at ratios other than 1: far beyond the screen,
// and half a logical pixel or less past a whole one at 1.25, 1.5 and 2
// alike, so that a logical size rounded up instead of down passes them.
constexpr int reportedLimit = 4099;

bool succeeds(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(testTimeout(30000)) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class tst_WindowLimits : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowStopsAtTheDriversLimits_data();
    void windowStopsAtTheDriversLimits();

private:
    bool drawsFrame(QSize size);

    // Where the test's own frames are drawn, in the viewport's format.
    QOffscreenSurface surface;
    QOpenGLContext context;
    // A window manager of the test's own, on the display of its own: it
    // resizes windows as asked within their size hints, as desktops do.
    QProcess windowManager;
};

void tst_WindowLimits::initMain()
{
    // Its rows draw frames of a quarter gigapixel in software, together
    // minutes on a busy machine: more than QtTest's five for one function.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT")) {
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(testTimeout(1800000)));
    }
}

void tst_WindowLimits::initTestCase()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
    for (const char *tool : {"openbox", "wmctrl"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is needed").arg(QString::fromLatin1(tool))));
    }

    surface.setFormat(viewportSurfaceFormat());
    surface.create();
    context.setFormat(viewportSurfaceFormat());
    QVERIFY2(context.create() && context.makeCurrent(&surface),
             "no GL context of the viewport's format here");
    // The driver's own limits lie below what X11 itself allows a window.
    QVERIFY2(!drawsFrame(QSize(32767, 1)) && !drawsFrame(QSize(1, 32767)),
             "the driver draws frames 32767 pixels long: nothing to cap here");

    windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(windowManager.waitForStarted());
    // It says it manages the screen by a property of the root window.
    QVERIFY2(waitForRootWindowProperty("_NET_SUPPORTING_WM_CHECK", testTimeout(20000)),
             "the window manager did not start");
}

void tst_WindowLimits::cleanupTestCase()
{
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.terminate();
        windowManager.waitForFinished();
    }
}

// Whether the driver draws a frame of that size in device pixels to its far
// corner, as the viewport's frame needs it drawn: colour and depth made, the
// GL viewport reaching across, a quad filling it.
bool tst_WindowLimits::drawsFrame(QSize size)
{
    // Qt says that each frame too large is incomplete, as expected here.
    const MessageCapture incompleteFrames;
    QOpenGLFramebufferObject frame(size, QOpenGLFramebufferObject::Depth);
    GLubyte corner[4] = {0, 0, 0, 0};
    if (frame.isValid() && frame.bind()) {
        glViewport(0, 0, size.width(), size.height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3ub(255, 255, 255);
        glRectf(-1, -1, 1, 1);
        glReadPixels(size.width() - 1, size.height() - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
        frame.release();
    }
    // A frame too large leaves errors behind; the next one starts clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    return corner[0] == 255;
}

void tst_WindowLimits::windowStopsAtTheDriversLimits_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("byGeometry");
    // Whether the driver reports reportedLimit rather than its own limits.
    QTest::addColumn<bool>("reported");

    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        const bool reported = ratio != 1.0;
        const char *which = reported ? "limits of 4099 reported" : "the driver's own limits";
        QTest::addRow("-geometry 99999x99999, ratio %g, %s", ratio, which)
            << ratio << true << reported;
        QTest::addRow("window manager resize to 32767 x 32767, ratio %g, %s", ratio, which)
            << ratio << false << reported;
    }
}

void tst_WindowLimits::windowStopsAtTheDriversLimits()
{
    QFETCH(double, ratio);
    QFETCH(bool, byGeometry);
    QFETCH(bool, reported);

    ProgramFixture program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    // Whether the driver draws a frame of that size: asked of it at ratio 1,
    // and the limit it is told to report at the others.
    std::function<bool(QSize)> drawn = [this](QSize size) { return drawsFrame(size); };
    if (reported) {
        QVERIFY2(drawsFrame(QSize(reportedLimit + 1, 1)) && drawsFrame(QSize(1, reportedLimit + 1)),
                 "the driver's own limits are no larger than those it is to report");
        drawn = [](QSize size) {
            return size.width() <= reportedLimit && size.height() <= reportedLimit;
        };
        environment.insert(QStringLiteral("LD_PRELOAD"),
                           preloadAfterTheBuilds(QStringLiteral(GLLIMITS_LIBRARY)));
        environment.insert(QStringLiteral("QUELMAR_GL_LIMITS"),
                           QStringLiteral("texture=%1,renderbuffer=%1,viewport=%1x%1,"
                                          "framebuffer=%1x%1")
                               .arg(reportedLimit));
    }
    program.process().setProcessEnvironment(environment);
    QVERIFY2(program.start(byGeometry ? QStringList{"-geometry", "99999x99999"} : QStringList{}),
             qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    const QByteArray window = program.window();
    if (!byGeometry) {
        bool ok = false;
        xdotool({"windowsize", QString::fromLatin1(window), "32767", "32767"}, &ok);
        QVERIFY(ok);
    }
    // X11 counts in device pixels. The window may fall short of the largest
    // frame by less than two logical pixels, which rounding at the ratio can
    // cost, and never passes it: each edge as long as the driver draws, and
    // a frame that much longer it does not.
    const int slack = int(std::ceil(2 * ratio));
    const auto stopped = [&](QSize size) {
        return drawn(QSize(size.width(), 1)) && drawn(QSize(1, size.height())) &&
               !drawn(QSize(size.width() + slack, 1)) && !drawn(QSize(1, size.height() + slack));
    };
    QRect geometry;
    QVERIFY2(program.waitUntil([&] {
        geometry = windowGeometry(window);
        return stopped(geometry.size());
    }),
             qPrintable(QStringLiteral("the window is %1 x %2, not at the largest frame the "
                                       "driver draws")
                            .arg(geometry.width())
                            .arg(geometry.height())));

    // The view shows 1000 units across the viewport, centred on the window
    // between margins of equal width. Moved so that the point 50 units above
    // the origin on square 2's left edge lies on the screen's centre, a click
    // there picks square 2, whatever the chrome above the viewport adds.
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    const int fiftyUnits = geometry.width() / 20;
    const QPoint target(centre.x() - geometry.width() / 2,
                        centre.y() + fiftyUnits - geometry.height() / 2);
    QVERIFY(succeeds(QStringLiteral("wmctrl"),
                     {"-i", "-r", QString::fromLatin1(window), "-e",
                      QStringLiteral("0,%1,%2,-1,-1").arg(target.x()).arg(target.y())}));
    // The window manager places the frame, which may shift the window by
    // its border: the click follows where the window is.
    QVERIFY(program.waitUntil([&] { return windowGeometry(window).x() < 0; }));
    const QRect moved = windowGeometry(window);
    const QPoint onEdge(moved.center().x(), moved.top() - target.y() + centre.y());

    // The frame at the new size may still be on its way, and off the screen
    // where the marker it draws could show it: pick until one finds square 2.
    // Each pick is answered, after the frame in progress: seconds each, and
    // tens on a busy machine.
    for (int attempt = 0; attempt < 10 && !program.output().contains("1 hits\n"); ++attempt) {
        const int answers = program.output().count("hits\n");
        QVERIFY(clickAt(onEdge, 1));
        QVERIFY2(
            program.waitUntil([&] { return program.output().count("hits\n") > answers; }, 120000),
            "a pick was not answered");
    }
    QVERIFY2(program.output().contains("1 hits\n"), program.output().constData());
    // The record follows the count, on the other stream.
    QVERIFY2(program.waitUntil([&] { return program.errors().contains(" ID    :  "); }),
             program.errors().constData());
    QVERIFY2(program.errors().contains(" ID    :  2\n"), program.errors().constData());
    QVERIFY2(!program.errors().contains("Framebuffer"), program.errors().constData());

    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    // The close waits for the frame in progress, a quarter of a gigapixel
    // drawn and composed in software: over a minute on two busy cores.
    QVERIFY2(program.waitForExit(0, 240000), qPrintable(program.error()));
}

QUELMAR_TEST_MAIN(tst_WindowLimits)
#include "tst_windowlimits.moc"
