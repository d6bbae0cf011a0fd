// The shipped program on GL drivers whose size limits differ from one
// another and from Mesa's, as the test chooses them through a preloaded
// library, asked for a window larger than any of them: the window stops at
// the smallest of the texture, renderbuffer, viewport and framebuffer limits,
// in device pixels at every device pixel ratio, and a limit the driver leaves
// unanswered (0) limits nothing. Resized past them by a client, with no
// window manager on the display to hold it to its size hints, the window
// puts itself back within them.
#include "preload.h"
#include "programfixture.h"
#include "xdotool.h"

#include <QProcessEnvironment>
#include <QTest>

#include <cmath>

class tst_DriverLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowStopsAtTheSmallestLimit_data();
    void windowStopsAtTheSmallestLimit();
};

void tst_DriverLimits::initTestCase()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
}

void tst_DriverLimits::windowStopsAtTheSmallestLimit_data()
{
    QTest::addColumn<double>("ratio");
    // As the preloaded library reads them.
    QTest::addColumn<QString>("limits");
    // The smallest answered limit, in device pixels.
    QTest::addColumn<QSize>("expected");
    // What a client resizes the window to once it has drawn, in device
    // pixels; empty where -geometry asks for more room at the start.
    QTest::addColumn<QSize>("resizedTo");

    // Every limit is answered below Mesa's own, so that only the program's
    // choice among them decides. Each ends in 3: at ratios 1.25, 1.5 and 2
    // it falls between two whole logical pixels, where a logical size
    // rounded up instead of down passes it.
    const struct
    {
        const char *name;
        const char *limits;
        QSize expected;
    } drivers[] = {
        {"texture smallest",
         "texture=2003,renderbuffer=3000,viewport=3000x3000,framebuffer=3000x3000",
         {2003, 2003}},
        {"renderbuffer smallest",
         "texture=3000,renderbuffer=2003,viewport=3000x3000,framebuffer=3000x3000",
         {2003, 2003}},
        {"viewport smallest, wider than high",
         "texture=3000,renderbuffer=3000,viewport=2603x2003,framebuffer=3000x3000",
         {2603, 2003}},
        {"framebuffer smallest, higher than wide",
         "texture=3000,renderbuffer=3000,viewport=3000x3000,framebuffer=2203x2403",
         {2203, 2403}},
        {"texture unanswered",
         "texture=0,renderbuffer=2003,viewport=3000x3000,framebuffer=3000x3000",
         {2003, 2003}},
        {"renderbuffer unanswered",
         "texture=2003,renderbuffer=0,viewport=3000x3000,framebuffer=3000x3000",
         {2003, 2003}},
        {"viewport unanswered",
         "texture=3000,renderbuffer=3000,viewport=0x0,framebuffer=2203x2403",
         {2203, 2403}},
        {"framebuffer unanswered",
         "texture=3000,renderbuffer=3000,viewport=2603x2003,framebuffer=0x0",
         {2603, 2003}},
    };
    // The ratio enters only the last step, from device to logical pixels:
    // which limit is the smallest is chosen at ratio 1, and the rounding is
    // met at the others, on the limit that differs in width and height.
    for (const auto &driver : drivers) {
        QTest::addRow("%s, ratio 1", driver.name)
            << 1.0 << QString::fromLatin1(driver.limits) << driver.expected << QSize();
    }
    const auto &rounded = drivers[2];
    for (const double ratio : {1.25, 1.5, 2.0}) {
        QTest::addRow("%s, ratio %g", rounded.name, ratio)
            << ratio << QString::fromLatin1(rounded.limits) << rounded.expected << QSize();
    }
    // Well inside Mesa's own limits, so that a window left at the size it
    // was given is still drawn: too large only for the driver the program
    // is told of.
    QTest::addRow("%s, ratio 1, resized to 3000 x 3000 by a client", drivers[0].name)
        << 1.0 << QString::fromLatin1(drivers[0].limits) << drivers[0].expected
        << QSize(3000, 3000);
}

void tst_DriverLimits::windowStopsAtTheSmallestLimit()
{
    QFETCH(double, ratio);
    QFETCH(QString, limits);
    QFETCH(QSize, expected);
    QFETCH(QSize, resizedTo);

    ProgramFixture program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       preloadAfterTheBuilds(QStringLiteral(GLLIMITS_LIBRARY)));
    environment.insert(QStringLiteral("QUELMAR_GL_LIMITS"), limits);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    program.process().setProcessEnvironment(environment);
    QVERIFY2(program.start(resizedTo.isEmpty() ? QStringList{"-geometry", "99999x99999"}
                                               : QStringList{}),
             qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    if (!resizedTo.isEmpty()) {
        // Once drawn the viewport has read the limits. With no window
        // manager in between, the server sets the size as asked, past the
        // window's size hints, before xdotool returns.
        QVERIFY2(program.waitForFirstFrame(), qPrintable(program.error()));
        bool ok = false;
        xdotool({"windowsize", QString::fromLatin1(program.window()),
                 QString::number(resizedTo.width()), QString::number(resizedTo.height())},
                &ok);
        QVERIFY(ok);
    }

    // X11 counts in device pixels. The window may fall short of the limit by
    // less than two logical pixels, which rounding at the ratio can cost,
    // and never passes it. It shrinks there once the viewport has read the
    // limits, with its context.
    const int slack = int(std::ceil(2 * ratio));
    QRect geometry;
    const bool stopped = program.waitUntil([&] {
        geometry = windowGeometry(program.window());
        return geometry.width() <= expected.width() && geometry.height() <= expected.height() &&
               geometry.width() > expected.width() - slack &&
               geometry.height() > expected.height() - slack;
    });
    QVERIFY2(stopped, qPrintable(QStringLiteral("the window is %1 x %2, the driver's limit %3 x %4")
                                     .arg(geometry.width())
                                     .arg(geometry.height())
                                     .arg(expected.width())
                                     .arg(expected.height())));

    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForExit(0), qPrintable(program.error()));
}

QTEST_GUILESS_MAIN(tst_DriverLimits)
#include "tst_driverlimits.moc"
