// Picking on a screen with more than one device pixel per logical pixel:
// events come in logical pixels, the GL viewport is in device pixels.
#include "framesonfailure.h"
#include "opengl.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"

#include <QTest>

#include <cstdio>
#include <memory>

class tst_HighDpi : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void initTestCase();
    void init();

    void deviceRatioFollowsScaleFactor();
    void pickFindsWhatIsDrawn_data();
    void pickFindsWhatIsDrawn();
    void framebufferShowsEdgeWherePickLooks();

private:
    QPoint devicePixel(const QPoint &logical) const;

    std::unique_ptr<ViewportFixture> fixture;
    double expectedRatio = 1;
};

void tst_HighDpi::initMain()
{
    setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
}

void tst_HighDpi::initTestCase()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        expectedRatio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    }
    // Fits a 1920 x 1200 screen at a ratio of 2.
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::Alone, QSize(800, 400));
    QVERIFY(fixture->show());
}

void tst_HighDpi::init()
{
    fixture->resetView();
}

QPoint tst_HighDpi::devicePixel(const QPoint &logical) const
{
    return (QPointF(logical) * expectedRatio).toPoint();
}

void tst_HighDpi::deviceRatioFollowsScaleFactor()
{
    opengl *view = fixture->view();
    QCOMPARE(view->devicePixelRatioF(), expectedRatio);
    // The view state keeps logical pixels, as the events bring them.
    QCOMPARE(screen_pixel_widht, 800.0);
    QCOMPARE(screen_pixel_height, 400.0);
    QCOMPARE(view->grabFramebuffer().size(), QSize(800, 400) * expectedRatio);
    QCOMPARE(viewport[2], GLint(800 * expectedRatio));
    QCOMPARE(viewport[3], GLint(400 * expectedRatio));
}

void tst_HighDpi::pickFindsWhatIsDrawn_data()
{
    QTest::addColumn<QPoint>("position"); // logical pixels
    QTest::addColumn<QList<int>>("names");

    // 1000 units across 800 logical pixels: CAD (x, y) at (400 + 0.8 x, 200 - 0.8 y).
    QTest::newRow("square 2, right edge") << QPoint(480, 160) << QList<int>{2};
    QTest::newRow("diagonal") << QPoint(432, 168) << QList<int>{4};
    QTest::newRow("origin") << QPoint(400, 200) << QList<int>{0, 2, 4};
    QTest::newRow("empty space") << QPoint(360, 40) << QList<int>();
    // The box is 8 logical pixels wide whatever the ratio.
    QTest::newRow("3 pixels beside an edge") << QPoint(483, 160) << QList<int>{2};
    QTest::newRow("5 pixels beside an edge") << QPoint(485, 160) << QList<int>();
}

void tst_HighDpi::pickFindsWhatIsDrawn()
{
    QFETCH(QPoint, position);
    QFETCH(QList<int>, names);

    FramesOnFailure frames;
    fixture->move(QPointF(position));
    const auto report = fixture->leftClick(QPointF(position));
    QCOMPARE(report.written, QByteArray::number(names.size()) + " hits\n");
    QCOMPARE(report.names(), names);
    QCOMPARE(report.problems, QStringList());

    const QImage frame = frames.keep(fixture->view()->grabFramebuffer());
    const int reach = qRound(4 * expectedRatio) - 1;
    QCOMPARE(ViewportFixture::drawnNear(frame, devicePixel(position), reach), !names.isEmpty());
}

void tst_HighDpi::framebufferShowsEdgeWherePickLooks()
{
    FramesOnFailure frames;
    const QPoint onEdge(480, 160);
    const auto report = fixture->leftClick(QPointF(onEdge));
    QCOMPARE(report.names(), QList<int>({2}));
    QCOMPARE(report.problems, QStringList());

    // The 2-pixel line at CAD x = 100 covers the device columns either side
    // of the boundary; inside the square, clear of the diagonal through it,
    // the frame is black: logical (460, 180) is CAD (75, 25).
    const QImage frame = frames.keep(fixture->view()->grabFramebuffer());
    const QPoint edge = devicePixel(onEdge);
    QCOMPARE(frame.pixel(edge.x() - 1, edge.y()), qRgb(255, 255, 255));
    QCOMPARE(frame.pixel(edge.x(), edge.y()), qRgb(255, 255, 255));
    QCOMPARE(frame.pixel(devicePixel(QPoint(460, 180))), qRgb(0, 0, 0));
}

QUELMAR_TEST_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
