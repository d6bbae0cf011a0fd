// The view state as the viewport's resizes, wheel and drags leave it.
#include "inputevents.h"
#include "mainwindow.h"
#include "messagecapture.h"
#include "opengl.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QtTest>

#include <cmath>
#include <memory>

// The test functions share one viewport and the process-wide view variables, so order matters.
// initTestCase reads the variables before any resize has set them, then builds the fixture the
// other tests use, and init puts size and rotations back before each data row.
class tst_ViewState : public QObject
{
    Q_OBJECT

private slots:
    // Runs before anything else can touch the process-wide view state.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void resizeResetsTheExtents_data();
    void resizeResetsTheExtents();
    void rotationsSurviveAResize_data();
    void rotationsSurviveAResize();
    void resizeDiscardsZoomAndPan_data();
    void resizeDiscardsZoomAndPan();

private:
    void middleDrag(QPoint from, QPoint to);

    // The viewport is a child so that its resizes happen at once.
    std::unique_ptr<ViewportFixture> fixture;
    // Comes from fixture in initTestCase and must not be used once cleanupTestCase has reset it.
    opengl *view = nullptr;
};

// The first move brings the pointer to the start with no button held. The release passes
// Qt::NoButton because nothing is held after it.
void tst_ViewState::middleDrag(QPoint from, QPoint to)
{
    fixture->move(from);
    fixture->press(from, Qt::MiddleButton, Qt::MiddleButton);
    fixture->move(to, Qt::MiddleButton);
    fixture->release(to, Qt::MiddleButton, Qt::NoButton);
}

void tst_ViewState::initTestCase()
{
    // Every extent is 0 until the first resize, which sets them.
    // Building widgets does not resize a viewport; only its first show does.
    {
        MainWindow hiddenWindow;
        opengl hiddenViewport;
        // Qt holds back the resize event of a widget that was never shown, so this size must leave
        // the variables alone.
        hiddenViewport.resize(1000, 500);
        QCoreApplication::processEvents();

        // QCOMPARE on doubles allows a relative error, which is nothing at zero: these checks pass
        // only for exactly 0.
        QCOMPARE(zoom_cad, 0.0);
        QCOMPARE(zoom_cad_left, 0.0);
        QCOMPARE(zoom_cad_right, 0.0);
        QCOMPARE(zoom_cad_top, 0.0);
        QCOMPARE(zoom_cad_bottom, 0.0);
        QCOMPARE(screen_pixel_widht, 0.0);
        QCOMPARE(screen_pixel_height, 0.0);
        QCOMPARE(screen_pixel_ratio, 0.0);
        QCOMPARE(gl_rotate_x, 0.0);
        QCOMPARE(gl_rotate_y, 0.0);
        QCOMPARE(gl_rotate_z, 0.0);
        QCOMPARE(viewport[2], 0);
        QCOMPARE(viewport[3], 0);
        // The zoom step is the one value set before anything runs.
        QCOMPARE(zoom_cad_factor, 25.0);

        // Without a resize there is no ratio to zoom the height by: the
        // wheel changes nothing and says nothing, either way.
        const ViewState before = viewStateVariables();
        MessageCapture messages;
        sendWheel(&hiddenViewport, QPointF(500, 250), QPoint(0, 120));
        sendWheel(&hiddenViewport, QPointF(500, 250), QPoint(0, -120));
        QCOMPARE(viewStateChanges(before, viewStateVariables()), QStringList());
        QCOMPARE(messages.allMessages(), QStringList());
    }

    // The container leaves room for the largest sizes used below, 1493 wide and 1000 high.
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InContainer,
                                                QSize(1000, 500), QSize(1600, 1100));
    QVERIFY(fixture->show());
    view = fixture->view();
    // At a ratio of 1, device pixels equal widget units, so the GL viewport can be compared with
    // the widget's size below.
    QCOMPARE(view->devicePixelRatioF(), 1.0);
    QCOMPARE(screen_pixel_widht, 1000.0);
    QCOMPARE(screen_pixel_height, 500.0);
    QCOMPARE(screen_pixel_ratio, 2.0);
    QCOMPARE(zoom_cad, 500.0);
    QCOMPARE(zoom_cad_left, 500.0);
    QCOMPARE(zoom_cad_right, 500.0);
    QCOMPARE(zoom_cad_top, 250.0);
    QCOMPARE(zoom_cad_bottom, 250.0);
    // The first frame read back the GL viewport it drew into.
    QCOMPARE(viewport[2], 1000);
    QCOMPARE(viewport[3], 500);
}

// QtTest calls this before every data row. Rotations are zeroed by hand because a resize keeps
// them. Zoom and pan need no such line: resizeDiscardsZoomAndPan leaves the viewport at 900 x 600,
// so going back to 1000 x 500 is a real resize and resets them.
void tst_ViewState::init()
{
    gl_rotate_x = 0;
    gl_rotate_y = 0;
    gl_rotate_z = 0;
    view->setGeometry(0, 0, 1000, 500);
}

void tst_ViewState::cleanupTestCase()
{
    fixture.reset();
}

// The horizontal extent is 500 to either side, and the vertical one is 500 divided by the ratio:
// 640 x 480 gives 500 * 480 / 640 = 375, and 250 x 1000 gives 500 / 0.25 = 2000.
void tst_ViewState::resizeResetsTheExtents_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("verticalExtent");

    QTest::newRow("1000 x 500") << QSize(1000, 500) << 2.0 << 250.0;
    QTest::newRow("square") << QSize(600, 600) << 1.0 << 500.0;
    QTest::newRow("640 x 480") << QSize(640, 480) << 4.0 / 3.0 << 375.0;
    // 1493 is the main window's width of 1515 less a margin of 11 pixels on either side.
    QTest::newRow("window's viewport")
        << QSize(1493, 697) << 1493.0 / 697.0 << 500.0 * 697.0 / 1493.0;
    QTest::newRow("tall") << QSize(300, 900) << 1.0 / 3.0 << 1500.0;
    QTest::newRow("very tall") << QSize(250, 1000) << 0.25 << 2000.0;
    QTest::newRow("one pixel high") << QSize(800, 1) << 800.0 << 0.625;
    QTest::newRow("one pixel wide") << QSize(1, 1000) << 0.001 << 500000.0;
}

void tst_ViewState::resizeResetsTheExtents()
{
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(double, verticalExtent);

    view->setGeometry(QRect(QPoint(0, 0), size));

    QCOMPARE(screen_pixel_widht, double(size.width()));
    QCOMPARE(screen_pixel_height, double(size.height()));
    QCOMPARE(differencesFromResetView(size), QStringList());
    // Quotients such as 1493 / 697 are rounded, hence the tolerance here, while the pixel sizes
    // above are whole numbers.
    QUELMAR_COMPARE_CLOSE(screen_pixel_ratio, ratio);
    QUELMAR_COMPARE_CLOSE(zoom_cad_top, verticalExtent);
    QUELMAR_COMPARE_CLOSE(zoom_cad_bottom, verticalExtent);
    // What is visible keeps the viewport's shape.
    QUELMAR_COMPARE_CLOSE((zoom_cad_top + zoom_cad_bottom) * screen_pixel_ratio,
                          zoom_cad_left + zoom_cad_right);
    QCOMPARE(zoom_cad, (zoom_cad_left + zoom_cad_right) / 2);
}

void tst_ViewState::rotationsSurviveAResize_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");

    QTest::newRow("3d view") << -70.0 << 0.0 << 30.0;
    // Angles are kept as they are, not reduced to one turn: 400 must not become 40, nor 1080
    // become 0.
    QTest::newRow("beyond a full turn") << 400.0 << -725.5 << 1080.0;
    // Values that would change if they were rounded to whole degrees or passed through a float.
    QTest::newRow("fractions") << -0.25 << 1e-9 << 359.999;
}

void tst_ViewState::rotationsSurviveAResize()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);

    gl_rotate_x = x;
    gl_rotate_y = y;
    gl_rotate_z = z;
    // Differs from the 1000 x 500 that init sets, so a resize really happens, though the ratio
    // stays 2.
    view->setGeometry(0, 0, 700, 350);
    // A few frames drawn with the rotations.
    for (int frame = 0; frame < 3; ++frame) {
        QVERIFY(fixture->waitForFrame());
    }

    QCOMPARE(gl_rotate_x, x);
    QCOMPARE(gl_rotate_y, y);
    QCOMPARE(gl_rotate_z, z);
    QCOMPARE(differencesFromResetView(QSize(700, 350)), QStringList());
}

// Positive wheelSteps send +120 per step and negative ones -120. A null panBy means no drag. Every
// row has at least one of the two, since the test requires the view to have moved before the
// resize.
void tst_ViewState::resizeDiscardsZoomAndPan_data()
{
    QTest::addColumn<int>("wheelSteps");
    QTest::addColumn<QPoint>("panBy");

    QTest::newRow("zoomed out") << 3 << QPoint();
    QTest::newRow("zoomed in") << -4 << QPoint();
    // From the centre (500, 250) this drag ends at (620, 205). The other drags also end inside the
    // 1000 x 500 viewport.
    QTest::newRow("panned") << 0 << QPoint(120, -45);
    QTest::newRow("panned and zoomed") << 2 << QPoint(-300, 80);
    QTest::newRow("zoomed in and panned") << -2 << QPoint(37, 211);
}

void tst_ViewState::resizeDiscardsZoomAndPan()
{
    QFETCH(int, wheelSteps);
    QFETCH(QPoint, panBy);

    MessageCapture messages;
    const QPoint centre(500, 250);
    if (!panBy.isNull()) {
        middleDrag(centre, centre + panBy);
    }
    for (int step = 0; step < std::abs(wheelSteps); ++step) {
        fixture->wheel(QPoint(0, wheelSteps > 0 ? 120 : -120));
    }

    // Navigation moved the view, and kept its proportions while doing so.
    QVERIFY(!differencesFromResetView(QSize(1000, 500)).isEmpty());
    // Panning and zooming may leave rounding errors in the extents, so this is compared with a
    // tolerance, unlike after a plain resize.
    QUELMAR_COMPARE_CLOSE(zoom_cad, (zoom_cad_left + zoom_cad_right) / 2);
    QUELMAR_COMPARE_CLOSE((zoom_cad_top + zoom_cad_bottom) * screen_pixel_ratio,
                          zoom_cad_left + zoom_cad_right);

    // The ratio changes too, from 2 to 1.5, so the vertical extent has to be worked out anew: 500
    // / 1.5 = 333.3 instead of the 250 it had at 1000 x 500.
    view->setGeometry(0, 0, 900, 600);
    QCOMPARE(differencesFromResetView(QSize(900, 600)), QStringList());
    QUELMAR_COMPARE_CLOSE(screen_pixel_ratio, 1.5);
    QUELMAR_COMPARE_CLOSE(zoom_cad_top, 1000.0 / 3.0);
}

QUELMAR_TEST_MAIN(tst_ViewState)
#include "tst_viewstate.moc"
