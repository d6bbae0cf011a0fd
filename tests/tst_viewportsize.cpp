// Viewports without area and very small or very large ones: the view state
// stays finite, GL reports no error, and a size restores the reset view.
#include "framesonfailure.h"
#include "mainwindow.h"
#include "messagecapture.h"
#include "opengl.h"
#include "stdoutcapture.h"
#include "testmain.h"
#include "testtimeout.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QLayout>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <GL/gl.h>
#include <array>
#include <cmath>
#include <memory>

namespace {

// Lets the viewport's repaint timer ask for frames a few times: with no area
// there is no frame to wait for, but each request must do no harm.
bool letRepaintTimerTick(opengl *view)
{
    auto *timer = view->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    if (timer == nullptr) {
        return false;
    }
    QSignalSpy ticks(timer, &QTimer::timeout);
    return QTest::qWaitFor([&ticks] { return ticks.count() >= 3; }, testTimeout(5000));
}

} // namespace

class tst_ViewportSize : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void viewportWithoutAreaSurvivesInput_data();
    void viewportWithoutAreaSurvivesInput();
    void windowAtItsMinimumKeepsStateFinite();
    void resizeWithoutAreaKeepsExtents_data();
    void resizeWithoutAreaKeepsExtents();
    void extremeSizesRenderAndPick_data();
    void extremeSizesRenderAndPick();

private:
    std::unique_ptr<MessageCapture> messages;
};

void tst_ViewportSize::init()
{
    gl_rotate_x = 0;
    gl_rotate_y = 0;
    gl_rotate_z = 0;
    messages.reset(new MessageCapture);
}

void tst_ViewportSize::cleanup()
{
    messages.reset();
}

void tst_ViewportSize::viewportWithoutAreaSurvivesInput_data()
{
    QTest::addColumn<QSize>("emptySize");
    QTest::addColumn<int>("heldButton");

    const struct
    {
        const char *name;
        QSize size;
    } sizes[] = {{"0 wide", QSize(0, 400)}, {"0 high", QSize(600, 0)}, {"0 x 0", QSize(0, 0)}};
    const struct
    {
        const char *name;
        Qt::MouseButton button;
    } gestures[] = {{"no button", Qt::NoButton},
                    {"middle drag", Qt::MiddleButton},
                    {"right drag", Qt::RightButton}};
    for (const auto &size : sizes) {
        for (const auto &gesture : gestures) {
            QTest::addRow("%s, %s", size.name, gesture.name) << size.size << int(gesture.button);
        }
    }
}

// The viewport vanishes inside the main window while a drag is held and
// input keeps coming; the window then gives it a size again.
void tst_ViewportSize::viewportWithoutAreaSurvivesInput()
{
    QFETCH(QSize, emptySize);
    QFETCH(int, heldButton);
    const auto held = Qt::MouseButton(heldButton);

    ViewportFixture fixture(ViewportFixture::Host::InMainWindow);
    QVERIFY(fixture.show());
    MainWindow &window = *fixture.window();
    opengl *view = fixture.view();
    QCOMPARE(fixture.glErrors(), QStringList());

    // A rotation that must survive everything below.
    gl_rotate_x = -70;
    gl_rotate_z = 30;

    const QPointF start(view->width() / 2.0, view->height() / 2.0);
    fixture.move(start);
    if (held != Qt::NoButton) {
        fixture.press(start, held, held);
    }

    view->resize(emptySize);
    QCOMPARE(view->size(), emptySize);
    for (int step = 1; step <= 40; ++step) {
        const QPointF position = start + QPointF(7 * step, -5 * step);
        fixture.move(position, held);
        fixture.wheel(QPoint(0, step % 2 ? 120 : -120), position);
        fixture.wheel(QPoint(step % 3 ? -120 : 120, 0), position);
        if (step % 10 == 0) {
            view->update();
            QCoreApplication::processEvents();
        }
    }
    QVERIFY(letRepaintTimerTick(view));
    // A frame forced while the viewport has no area.
    view->grabFramebuffer();
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(fixture.glErrors(), QStringList());

    if (held != Qt::NoButton) {
        fixture.release(start, held, Qt::NoButton);
    }
    const double rotateX = gl_rotate_x;
    const double rotateY = gl_rotate_y;
    const double rotateZ = gl_rotate_z;

    // The layout hands the viewport its place back.
    window.centralWidget()->layout()->invalidate();
    window.centralWidget()->layout()->activate();
    const QSize restored = view->size();
    QVERIFY(!restored.isEmpty());
    QVERIFY(fixture.waitForFrame());

    QCOMPARE(differencesFromResetView(restored), QStringList());
    QCOMPARE(gl_rotate_x, rotateX);
    QCOMPARE(gl_rotate_y, rotateY);
    QCOMPARE(gl_rotate_z, rotateZ);

    const QImage frame = view->grabFramebuffer();
    QCOMPARE(frame.size(), restored * view->devicePixelRatioF());
    QCOMPARE(fixture.glErrors(), QStringList());
    QCOMPARE(messages->nonDebugMessages(), QStringList());
}

// Shrinking the whole window as far as it goes.
void tst_ViewportSize::windowAtItsMinimumKeepsStateFinite()
{
    ViewportFixture fixture(ViewportFixture::Host::InMainWindow);
    QVERIFY(fixture.show());
    MainWindow &window = *fixture.window();
    opengl *view = fixture.view();

    window.resize(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(window.size(),
                              window.minimumSizeHint().expandedTo(window.minimumSize()),
                              testTimeout(5000));
    // The tool bar and the margins take all the height there is, once the
    // layout has caught up with the window.
    QTRY_COMPARE_WITH_TIMEOUT(view->height(), 0, testTimeout(5000));
    for (int step = 0; step < 20; ++step) {
        fixture.move(QPointF(step, step));
        fixture.wheel(QPoint(0, -120), QPointF(step, step));
    }
    QVERIFY(letRepaintTimerTick(view));
    view->grabFramebuffer();
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(fixture.glErrors(), QStringList());

    window.resize(1515, 769);
    QTRY_COMPARE_WITH_TIMEOUT(window.size(), QSize(1515, 769), testTimeout(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!view->size().isEmpty(), testTimeout(5000));
    QVERIFY(fixture.waitForFrame());
    QCOMPARE(differencesFromResetView(view->size()), QStringList());
    QCOMPARE(fixture.glErrors(), QStringList());
    QCOMPARE(messages->nonDebugMessages(), QStringList());
}

void tst_ViewportSize::resizeWithoutAreaKeepsExtents_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("0 wide") << 0 << 300;
    QTest::newRow("0 high") << 400 << 0;
    QTest::newRow("0 x 0") << 0 << 0;
}

// Qt skips resizeGL for an empty widget, but the handler itself must also
// cope with a size without area: no division by zero, nothing mapped.
void tst_ViewportSize::resizeWithoutAreaKeepsExtents()
{
    QFETCH(int, width);
    QFETCH(int, height);

    ViewportFixture fixture(ViewportFixture::Host::InContainer, QSize(400, 200), QSize(500, 400));
    QVERIFY(fixture.show());
    opengl *view = fixture.view();
    QCOMPARE(screen_pixel_ratio, 2.0);

    fixture.move(QPointF(300, 50));
    fixture.wheel(QPoint(0, 120), QPointF(300, 50));
    const double left = zoom_cad_left;
    const double top = zoom_cad_top;
    const double cursorX = mouse_cad_pos_x;
    const double cursorY = mouse_cad_pos_y;

    view->makeCurrent();
    fixture.callResizeGL(width, height);
    fixture.callPaintGL();
    // Nor does a frame without area draw anything, not even in selection
    // mode, where the drawing is not limited to the GL viewport.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1000, 1000, -1000, 1000, -100000, 100000);
    std::array<GLuint, 64> selection{};
    glSelectBuffer(GLsizei(selection.size()), selection.data());
    glRenderMode(GL_SELECT);
    fixture.callPaintGL();
    const GLint hitsWithoutArea = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    view->doneCurrent();
    QCOMPARE(hitsWithoutArea, 0);
    QCOMPARE(screen_pixel_widht, double(width));
    QCOMPARE(screen_pixel_height, double(height));
    QCOMPARE(screen_pixel_ratio, 2.0);
    QCOMPARE(zoom_cad_left, left);
    QCOMPARE(zoom_cad_top, top);

    // Nothing to map the cursor onto and nothing to pick.
    fixture.move(QPointF(10, 10));
    QCOMPARE(mouse_cad_pos_x, cursorX);
    QCOMPARE(mouse_cad_pos_y, cursorY);
    messages->clear();
    QByteArray written;
    {
        StdoutCapture output;
        fixture.click(QPointF(10, 10), Qt::LeftButton);
        fflush(stdout);
        written = output.takeWritten();
    }
    QCOMPARE(written, QByteArray());
    QCOMPARE(messages->allMessages(), QStringList());

    fixture.wheel(QPoint(0, -120), QPointF(10, 10));
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(fixture.glErrors(), QStringList());

    // The next real resize resets the view as always.
    QVERIFY(fixture.resize(QSize(300, 100)));
    QCOMPARE(differencesFromResetView(QSize(300, 100)), QStringList());
}

void tst_ViewportSize::extremeSizesRenderAndPick_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QList<int>>("expectedNames");
    QTest::addColumn<int>("expectedHits");

    // One pixel spans the whole view: the pick box covers every object and
    // the origin marker's record without a name.
    QTest::newRow("1 x 1") << QSize(1, 1) << QPoint(0, 0) << QList<int>{0, 1, 2, 3, 4} << 5;
    // CAD (100, 50), the middle of square 2's right edge.
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QPoint(2400, 1300) << QList<int>{2} << 1;
}

void tst_ViewportSize::extremeSizesRenderAndPick()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, click);
    QFETCH(QList<int>, expectedNames);
    QFETCH(int, expectedHits);

    ViewportFixture fixture(ViewportFixture::Host::InContainer, size,
                            size.expandedTo(QSize(100, 100)));
    QVERIFY(fixture.show());
    opengl *view = fixture.view();
    QCOMPARE(fixture.glErrors(), QStringList());

    FramesOnFailure frames;
    const QImage frame = frames.keep(view->grabFramebuffer());
    QCOMPARE(frame.size(), size * view->devicePixelRatioF());
    if (size.width() > 1000) {
        // Square 2's right edge at CAD x = 100 is drawn white.
        const QPoint edge = click * view->devicePixelRatioF();
        QCOMPARE(QColor(frame.pixel(edge)), QColor(Qt::white));
        QCOMPARE(QColor(frame.pixel(10, 10)), QColor(Qt::black));
    }

    messages->clear();
    const PickReport report = fixture.leftClick(click);
    QCOMPARE(report.problems, QStringList());
    QCOMPARE(report.hits, expectedHits);
    QCOMPARE(report.names(), expectedNames);

    QVERIFY(fixture.waitForFrame());
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(fixture.glErrors(), QStringList());
    QCOMPARE(messages->nonDebugMessages(), QStringList());
}

QUELMAR_TEST_MAIN(tst_ViewportSize)
#include "tst_viewportsize.moc"
