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
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

// Limits the driver reports at ratios other than 1: far beyond the screen,
// and half a logical pixel or less past a whole one at 1.25, 1.5 and 2
// alike, so that a logical size rounded up instead of down passes them.
constexpr int reportedLimit = 4099;

// The driver's own limits, from a context of the viewport's format: the
// largest texture, renderbuffer, framebuffer and viewport in device pixels.
QSize driverLimits()
{
    QOffscreenSurface surface;
    surface.setFormat(viewportSurfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(viewportSurfaceFormat());
    if (!context.create() || !context.makeCurrent(&surface)) {
        return QSize();
    }
    GLint texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    QSize limits(std::min({texture, renderbuffer, viewport[0]}),
                 std::min({texture, renderbuffer, viewport[1]}));
    if (context.format().version() >= qMakePair(4, 3)) {
        GLint framebuffer[2] = {0, 0};
        glGetIntegerv(GL_MAX_FRAMEBUFFER_WIDTH, &framebuffer[0]);
        glGetIntegerv(GL_MAX_FRAMEBUFFER_HEIGHT, &framebuffer[1]);
        limits = limits.boundedTo(QSize(framebuffer[0], framebuffer[1]));
    }
    context.doneCurrent();
    return limits;
}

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
    QSize limits;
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

    limits = driverLimits();
    QVERIFY2(limits.isValid(), "no GL context of the viewport's format here");
    // Far beyond any screen, and below what X11 itself allows a window.
    QVERIFY2(limits.width() < 32767 && limits.height() < 32767,
             qPrintable(QStringLiteral("the driver draws up to %1 x %2: nothing to cap here")
                            .arg(limits.width())
                            .arg(limits.height())));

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
    QSize expected = limits;
    if (reported) {
        QVERIFY2(reportedLimit < limits.width() && reportedLimit < limits.height(),
                 "the driver's own limits are no larger than those it is to report");
        expected = QSize(reportedLimit, reportedLimit);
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
    // Larger than any screen: the window has grown as far as it will.
    QRect geometry;
    QVERIFY2(
        program.waitUntil([&] {
            geometry = windowGeometry(window);
            return geometry.width() > expected.width() / 2 &&
                   geometry.height() > expected.height() / 2;
        }),
        qPrintable(
            QStringLiteral("the window is %1 x %2").arg(geometry.width()).arg(geometry.height())));

    // X11 counts in device pixels. The window may fall short of the limit by
    // less than two logical pixels, which rounding at the ratio can cost.
    const int slack = int(std::ceil(2 * ratio));
    QVERIFY2(geometry.width() <= expected.width() && geometry.height() <= expected.height() &&
                 geometry.width() > expected.width() - slack &&
                 geometry.height() > expected.height() - slack,
             qPrintable(QStringLiteral("the window is %1 x %2, the driver's limit %3 x %4")
                            .arg(geometry.width())
                            .arg(geometry.height())
                            .arg(expected.width())
                            .arg(expected.height())));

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
