// Picks a few device pixels either side of an edge of the drawing, in the
// main window at the device pixel ratio QT_SCALE_FACTOR gives. The clicks
// enter through the window as the platform delivers them, so the viewport
// sees what Qt makes of a device position; the pick box must be centred on
// that device pixel, as the user sees the drawing on screen.
#include "framesonfailure.h"
#include "mainwindow.h"
#include "messagecapture.h"
#include "opengl.h"
#include "stdoutcapture.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "windowclick.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

class tst_PickCentre : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxIsCentredOnTheCursor_data();
    void boxIsCentredOnTheCursor();

private:
    bool waitForFrames();
    QImage windowOnScreen();
    double placeEdge(bool vertical, double devicePixel);

    std::unique_ptr<ViewportFixture> fixture;
    MainWindow *window = nullptr;
    opengl *view = nullptr;
    double ratio = 1;
};

void tst_PickCentre::initTestCase()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QSKIP("finds the drawing on the X server's screen, which Wayland does not let it read");
    }
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InMainWindow);
    window = fixture->window();
    view = fixture->view();
    // Fits a 1920 x 1200 screen at a ratio of 3.
    window->resize(600, 380);
    QVERIFY(fixture->show());
    ratio = view->devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
}

bool tst_PickCentre::waitForFrames()
{
    // The second frame was composed after the first had been shown.
    return fixture->waitForFrame() && fixture->waitForFrame();
}

// What the X server shows of the window, in its device pixels.
QImage tst_PickCentre::windowOnScreen()
{
    return window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
}

// Sets the extents so that the edge of square 2 (x = 100 or y = 100) lies on
// a device position of the viewport's GL image, counted from its left or its
// top, and returns the number of device pixels per CAD unit. The view keeps
// its size of 1000 units across.
double tst_PickCentre::placeEdge(bool vertical, double devicePixel)
{
    if (vertical) {
        const double width = zoom_cad_left + zoom_cad_right;
        const double perUnit = viewport[2] / width;
        zoom_cad_left = devicePixel / perUnit - 100;
        zoom_cad_right = width - zoom_cad_left;
        return perUnit;
    }
    // GL rows count upwards from the bottom of the image, which is the
    // widget's device height rounded; the GL viewport fills its lowest rows.
    const double imageHeight = (view->size() * ratio).height();
    const double height = zoom_cad_top + zoom_cad_bottom;
    const double perUnit = viewport[3] / height;
    zoom_cad_bottom = (imageHeight - devicePixel) / perUnit - 100;
    zoom_cad_top = height - zoom_cad_bottom;
    return perUnit;
}

void tst_PickCentre::boxIsCentredOnTheCursor_data()
{
    QTest::addColumn<bool>("vertical");
    // -1 left of or above the edge, +1 right of or below it.
    QTest::addColumn<int>("side");
    // Where the edge lies from the box's near side, in device pixels.
    QTest::addColumn<double>("beyondBox");
    QTest::addColumn<bool>("hit");

    const struct
    {
        const char *name;
        bool vertical;
    } edges[] = {{"vertical edge", true}, {"horizontal edge", false}};
    const struct
    {
        const char *name;
        int sign;
    } sides[] = {{"before", -1}, {"after", 1}};
    for (const auto &edge : edges) {
        for (const auto &side : sides) {
            QTest::addRow("%s, cursor %s it, edge just inside the box", edge.name, side.name)
                << edge.vertical << side.sign << -0.5 << true;
            QTest::addRow("%s, cursor %s it, edge just outside the box", edge.name, side.name)
                << edge.vertical << side.sign << 0.5 << false;
        }
    }
}

void tst_PickCentre::boxIsCentredOnTheCursor()
{
    QFETCH(bool, vertical);
    QFETCH(int, side);
    QFETCH(double, beyondBox);
    QFETCH(bool, hit);

    FramesOnFailure frames;
    fixture->resetView();

    // A whole device pixel position draws the 2-pixel line on exactly the
    // two pixels beside it: find them on screen, where the user sees them.
    const QSize image = view->size() * ratio;
    const int nominal = qRound(0.6 * (vertical ? image.width() : image.height()));
    const double perUnit = placeEdge(vertical, nominal);
    QVERIFY(waitForFrames());
    const QImage screen = frames.keep(windowOnScreen(), QStringLiteral("screen"));
    QVERIFY(!screen.isNull());

    // Along the middle of the edge: 50 units from its ends, so 50 * perUnit
    // device pixels of slack for the search.
    const QPoint viewportCentre =
        (QPointF(view->mapTo(window, view->rect().center())) * ratio).toPoint();
    const int across = vertical ? viewportCentre.y() - qRound(50 * perUnit)
                                : viewportCentre.x() + qRound(50 * perUnit);
    // The image's place in the window, near enough to tell square 2's edge
    // from the other lines, 50 units and more away.
    const QPoint imageOrigin = (QPointF(view->mapTo(window, QPoint(0, 0))) * ratio).toPoint();
    const int expected = nominal + (vertical ? imageOrigin.x() : imageOrigin.y());
    const int reach = qRound(20 * perUnit);
    QList<int> white;
    for (int along = expected - reach; along <= expected + reach; ++along) {
        const QPoint pixel = vertical ? QPoint(along, across) : QPoint(across, along);
        if (screen.pixel(pixel) == qRgb(255, 255, 255)) {
            white << along;
        }
    }
    QCOMPARE(white.size(), 2);
    QCOMPARE(white.at(1), white.at(0) + 1);

    // Half a device pixel on, the edge lies in the middle of a pixel and the
    // clicks can keep half a pixel from the box's sides.
    const double edge = white.at(0) + 1.5;
    placeEdge(vertical, nominal + 0.5);
    const double halfBox = 4 * ratio;
    const double cursor = edge - side * (halfBox + beyondBox);
    const QPointF position = vertical ? QPointF(cursor, across) : QPointF(across, cursor);

    MessageCapture messages;
    StdoutCapture output;
    leftClickAtDevicePixel(window->windowHandle(), position);
    QCOMPARE(output.takeWritten(), hit ? QByteArray("1 hits\n") : QByteArray("0 hits\n"));
    QCOMPARE(messages.debugMessages().contains(QStringLiteral(" ID    :  2")), hit);
}

QUELMAR_TEST_MAIN(tst_PickCentre)
#include "tst_pickcentre.moc"
