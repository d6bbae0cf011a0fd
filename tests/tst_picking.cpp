// Left clicks in the viewport: the selection pass and its console report.
#include "framesonfailure.h"
#include "glerrors.h"
#include "glstate.h"
#include "inputevents.h"
#include "messagecapture.h"
#include "opengl.h"
#include "stdoutcapture.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include <GL/gl.h>
#include <cstdio>
#include <memory>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

enum class Caller { None, OtherContext, ViewportsContext };

// The four messages of a hit on the flat object of this name: one name, and
// the depth of the plane z = 0 from both ends.
QStringList flatObjectRecord(int name)
{
    return {QStringLiteral(" Level :  1"), QStringLiteral(" Min   :  0.5"),
            QStringLiteral(" Max   :  0.5"), QStringLiteral(" ID    :  %1").arg(name)};
}

} // namespace

Q_DECLARE_METATYPE(Caller)

class tst_Picking : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void initTestCase();
    void init();

    void pickReportsHitRecords_data();
    void pickReportsHitRecords();
    void pickFollowsView_data();
    void pickFollowsView();
    void rightDragTurnsDrawingClockwise();
    void pickOnlyForLeftButtonAlone_data();
    void pickOnlyForLeftButtonAlone();
    void leftDoubleClickPicksTwice();
    void pickLeavesGlStateAsFound();
    void pickUsesViewportsOwnContext();
    void pickLeavesCallersContextCurrent_data();
    void pickLeavesCallersContextCurrent();
    void pickRoundsHalvesUp_data();
    void pickRoundsHalvesUp();
    void pressBeforeContextExistsDoesNothing();

private:
    std::unique_ptr<ViewportFixture> fixture;
};

void tst_Picking::initMain()
{
    // Block-buffered as on a pipe, even when run from a terminal.
    setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
}

void tst_Picking::initTestCase()
{
    fixture = std::make_unique<ViewportFixture>();
    QVERIFY(fixture->show());
}

void tst_Picking::init()
{
    fixture->resetView();
}

void tst_Picking::pickReportsHitRecords_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("messages");

    // Top view at the reset extents: pixel (500 + x, 250 - y) shows CAD (x, y).
    QTest::newRow("square 2, middle of right edge")
        << QPoint(600, 200) << QByteArray("1 hits\n") << flatObjectRecord(2);
    QTest::newRow("diagonal, middle")
        << QPoint(540, 210) << QByteArray("1 hits\n") << flatObjectRecord(4);
    // The diagonal ends at (80, 80): the box around (78, 78) holds its end,
    // the one around (86, 86) lies just beyond it.
    QTest::newRow("diagonal, end")
        << QPoint(578, 172) << QByteArray("1 hits\n") << flatObjectRecord(4);
    QTest::newRow("just past the diagonal's end")
        << QPoint(586, 164) << QByteArray("0 hits\n") << QStringList();
    QTest::newRow("square 1, top edge")
        << QPoint(350, 150) << QByteArray("1 hits\n") << flatObjectRecord(1);
    QTest::newRow("square 3, bottom edge")
        << QPoint(750, 250) << QByteArray("1 hits\n") << flatObjectRecord(3);
    QTest::newRow("square 2, corner: two edges, one record")
        << QPoint(500, 150) << QByteArray("1 hits\n") << flatObjectRecord(2);
    QTest::newRow("empty space") << QPoint(450, 50) << QByteArray("0 hits\n") << QStringList();
    // The marker comes first, unnamed, its cone tip nearer the viewer (z 30).
    QTest::newRow("origin") << QPoint(500, 250) << QByteArray("3 hits\n")
                            << QStringList{" Level :  0", " Min   :  0.49985", " Max   :  0.5"} +
                                   flatObjectRecord(2) + flatObjectRecord(4);
}

void tst_Picking::pickReportsHitRecords()
{
    QFETCH(QPoint, position);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, messages);

    const auto report = fixture->leftClick(position);
    QCOMPARE(report.written, written);
    QCOMPARE(report.messages, messages);
}

void tst_Picking::pickFollowsView_data()
{
    QTest::addColumn<int>("wheelSteps"); // positive away from the user
    QTest::addColumn<QPoint>("panTo");   // middle drag from the centre
    QTest::addColumn<bool>("view3d");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QList<int>>("names");

    const QPoint centre(500, 250);
    // 25 units across: 20 pixels a unit, so this is CAD (10, 10).
    QTest::newRow("zoomed in, diagonal")
        << -19 << centre << false << QPoint(700, 50) << QList<int>{4};
    // 2000 units across: CAD (300, 50).
    QTest::newRow("zoomed out, square 3 right edge")
        << 20 << centre << false << QPoint(650, 225) << QList<int>{3};
    // 15000 units across, the box spans 120: around CAD (150, 45) and (90, 90).
    QTest::newRow("far out, squares 2 and 3 in drawing order")
        << 280 << centre << false << QPoint(510, 247) << QList<int>{2, 3};
    QTest::newRow("far out, square 2 and diagonal in drawing order")
        << 280 << centre << false << QPoint(506, 244) << QList<int>{2, 4};
    // Panned 100 units right: CAD (100, 50), where the reset view has square 3.
    QTest::newRow("panned, square 2 right edge")
        << 0 << QPoint(600, 250) << false << QPoint(700, 200) << QList<int>{2};
    QTest::newRow("panned, empty space")
        << 0 << QPoint(600, 250) << false << QPoint(750, 250) << QList<int>();
    // X -70 and Z 30 degrees put CAD (100, 50) at view (61.6, 31.9), (80, 80)
    // at (29.3, 37.4) and (300, 50) at (234.8, 66.1); the top view has
    // nothing at those places.
    QTest::newRow("3d view, square 2 right edge")
        << 0 << centre << true << QPoint(562, 218) << QList<int>{2};
    QTest::newRow("3d view, diagonal end")
        << 0 << centre << true << QPoint(529, 213) << QList<int>{4};
    QTest::newRow("3d view, square 3 right edge")
        << 0 << centre << true << QPoint(735, 184) << QList<int>{3};
    QTest::newRow("3d view, origin") << 0 << centre << true << centre << QList<int>{0, 2, 4};
}

void tst_Picking::pickFollowsView()
{
    QFETCH(int, wheelSteps);
    QFETCH(QPoint, panTo);
    QFETCH(bool, view3d);
    QFETCH(QPoint, position);
    QFETCH(QList<int>, names);

    FramesOnFailure frames;
    {
        MessageCapture quiet;
        for (int step = 0; step < qAbs(wheelSteps); ++step) {
            fixture->wheel(QPoint(0, wheelSteps > 0 ? 120 : -120));
        }
    }
    const QPointF centre(500, 250);
    fixture->move(centre);
    fixture->press(centre, Qt::MiddleButton, Qt::MiddleButton);
    fixture->move(QPointF(panTo), Qt::MiddleButton);
    fixture->release(QPointF(panTo), Qt::MiddleButton, Qt::NoButton);
    if (view3d) {
        gl_rotate_x = -70;
        gl_rotate_z = 30;
    }
    fixture->move(QPointF(position));

    const ViewState before = viewStateVariables();
    const auto report = fixture->leftClick(position);
    QCOMPARE(report.written, QByteArray::number(names.size()) + " hits\n");
    QCOMPARE(report.names(), names);
    QCOMPARE(report.problems, QStringList());
    // A pick only reports.
    QCOMPARE(viewStateChanges(before, viewStateVariables()), QStringList());

    // The pick box holds a drawn pixel exactly when the pick found something.
    const QImage frame = frames.keep(fixture->view()->grabFramebuffer());
    QCOMPARE(ViewportFixture::drawnNear(frame, position, 4), !names.isEmpty());
}

void tst_Picking::rightDragTurnsDrawingClockwise()
{
    FramesOnFailure frames;
    const QPointF centre(500, 250);
    const QPointF right(600, 250); // CAD (100, 0), a corner of square 2
    const auto unturned = fixture->leftClick(right);
    QCOMPARE(unturned.names(), QList<int>({2}));
    QCOMPARE(unturned.problems, QStringList());

    fixture->move(centre);
    fixture->press(centre, Qt::RightButton, Qt::RightButton);
    for (int event = 0; event < 45; ++event) {
        fixture->move(right, Qt::RightButton);
    }
    fixture->release(right, Qt::RightButton, Qt::NoButton);
    QCOMPARE(gl_rotate_z, -45.0);

    // Turned 45 degrees clockwise, the diagonal lies along the X axis.
    const auto report = fixture->leftClick(right);
    QCOMPARE(report.written, QByteArray("1 hits\n"));
    QCOMPARE(report.names(), QList<int>({4}));
    QCOMPARE(report.problems, QStringList());
    // Square 2's bottom edge now runs down to the right, through CAD (60, -60).
    const QImage frame = frames.keep(fixture->view()->grabFramebuffer());
    QVERIFY(ViewportFixture::drawnNear(frame, QPoint(560, 310), 1));
}

void tst_Picking::pickOnlyForLeftButtonAlone_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("picks");

    QTest::newRow("left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton)
                          << Qt::KeyboardModifiers() << true;
    QTest::newRow("left with modifiers") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton)
                                         << (Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("left while middle held") << Qt::LeftButton << (Qt::LeftButton | Qt::MiddleButton)
                                            << Qt::KeyboardModifiers() << false;
    QTest::newRow("left while right held")
        << Qt::LeftButton << (Qt::LeftButton | Qt::RightButton) << Qt::KeyboardModifiers() << false;
    QTest::newRow("middle") << Qt::MiddleButton << Qt::MouseButtons(Qt::MiddleButton)
                            << Qt::KeyboardModifiers() << false;
    QTest::newRow("right") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton)
                           << Qt::KeyboardModifiers() << false;
    QTest::newRow("back") << Qt::BackButton << Qt::MouseButtons(Qt::BackButton)
                          << Qt::KeyboardModifiers() << false;
}

void tst_Picking::pickOnlyForLeftButtonAlone()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, picks);

    const QPointF onSquare2(600, 200);
    fixture->move(onSquare2);
    MessageCapture messages;
    StdoutCapture output;
    fixture->press(onSquare2, button, buttons, modifiers);
    // Flushed here so that a pick's line cannot hide in the stdio buffer.
    fflush(stdout);
    const QByteArray written = output.takeWritten();
    fixture->release(onSquare2, button, Qt::NoButton);

    QCOMPARE(written, picks ? QByteArray("1 hits\n") : QByteArray());
    QCOMPARE(messages.allMessages().size(), picks ? 4 : 0);
}

void tst_Picking::leftDoubleClickPicksTwice()
{
    const QPointF onDiagonal(540, 210);
    MessageCapture messages;
    StdoutCapture output;
    fixture->press(onDiagonal, Qt::LeftButton, Qt::LeftButton);
    fixture->release(onDiagonal, Qt::LeftButton, Qt::NoButton);
    fixture->doubleClick(onDiagonal, Qt::LeftButton, Qt::LeftButton);
    fixture->release(onDiagonal, Qt::LeftButton, Qt::NoButton);

    QCOMPARE(output.takeWritten(), QByteArray("1 hits\n1 hits\n"));
    QCOMPARE(messages.allMessages(), flatObjectRecord(4) + flatObjectRecord(4));
}

void tst_Picking::pickLeavesGlStateAsFound()
{
    opengl *view = fixture->view();
    view->makeCurrent();
    drainGlErrors();
    // A model-view matrix and a colour no frame leaves, so that the pass's
    // own would show.
    glMatrixMode(GL_MODELVIEW);
    glTranslated(1, 2, 3);
    glColor4d(0.25, 0.5, 0.75, 1);
    view->doneCurrent();
    const GlState before = readGlState(view);

    const auto report = fixture->leftClick(QPointF(500, 250));
    QCOMPARE(report.written, QByteArray("3 hits\n"));

    QCOMPARE(drainGlErrors(view), QStringList());
    const GlState after = readGlState(view);
    QCOMPARE(after.renderMode, GLint(GL_RENDER));
    // The projection matrix current, as every frame leaves it; nothing
    // else changed.
    QCOMPARE(after.matrixMode, GLint(GL_PROJECTION));
    QCOMPARE(after.changesFrom(before).join(QStringLiteral(", ")), QStringLiteral("matrix mode"));
}

void tst_Picking::pickUsesViewportsOwnContext()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext other;
    QVERIFY(other.create());
    QVERIFY(other.makeCurrent(&surface));
    glViewport(0, 0, 16, 16);

    // Run in the other context, the first pick would store its 16 x 16
    // viewport and the second would look in the wrong place.
    for (int pick = 0; pick < 2; ++pick) {
        const auto report = fixture->leftClick(QPointF(600, 200));
        QCOMPARE(report.written, QByteArray("1 hits\n"));
        QCOMPARE(report.names(), QList<int>({2}));
        QCOMPARE(report.problems, QStringList());
    }
    QCOMPARE(viewport[2], GLint(1000));
    QCOMPARE(viewport[3], GLint(500));

    QVERIFY(other.makeCurrent(&surface));
    GLint renderMode = 0;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    QCOMPARE(renderMode, GLint(GL_RENDER));
    other.doneCurrent();
}

void tst_Picking::pickLeavesCallersContextCurrent_data()
{
    QTest::addColumn<Caller>("caller");

    QTest::newRow("no context current") << Caller::None;
    QTest::newRow("another context current") << Caller::OtherContext;
    QTest::newRow("the viewport's own context current") << Caller::ViewportsContext;
}

void tst_Picking::pickLeavesCallersContextCurrent()
{
    QFETCH(Caller, caller);

    opengl *view = fixture->view();
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext other;
    QVERIFY(other.create());
    switch (caller) {
    case Caller::None:
        view->doneCurrent();
        break;
    case Caller::OtherContext:
        QVERIFY(other.makeCurrent(&surface));
        break;
    case Caller::ViewportsContext:
        view->makeCurrent();
        break;
    }
    QOpenGLContext *const callerContext = QOpenGLContext::currentContext();
    QSurface *const callerSurface = callerContext ? callerContext->surface() : nullptr;

    const auto report = fixture->leftClick(QPointF(600, 200));
    QCOMPARE(report.names(), QList<int>({2}));
    QCOMPARE(QOpenGLContext::currentContext(), callerContext);
    if (callerContext != nullptr) {
        QCOMPARE(callerContext->surface(), callerSurface);
        callerContext->doneCurrent();
    }
}

void tst_Picking::pickRoundsHalvesUp_data()
{
    QTest::addColumn<bool>("vertical");
    // The press, half a pixel or one and a half outside the viewport's left
    // or top side: here logical and device pixels are one.
    QTest::addColumn<double>("pressAt");
    // Where the edge lies in GL's window coordinates.
    QTest::addColumn<double>("edgeAt");
    QTest::addColumn<bool>("hit");

    // Rounded up, -0.5 is 0 and -1.5 is -1: the box reaches 4 pixels either
    // side of that, and an edge half a pixel inside one side of it is
    // picked, half a pixel beyond the other not. Rounded away from zero the
    // box would lie a pixel further out and both answers turn over.
    for (const double pressAt : {-0.5, -1.5}) {
        const double column = pressAt + 0.5;
        QTest::addRow("left of the viewport at %g, edge inside the box's right side", pressAt)
            << true << pressAt << column + 3.5 << true;
        QTest::addRow("left of the viewport at %g, edge beyond the box's left side", pressAt)
            << true << pressAt << column - 4.5 << false;
        // GL's rows count upwards from the 500 of the viewport's top.
        const double row = 500 - (pressAt + 0.5);
        QTest::addRow("above the viewport at %g, edge inside the box's bottom side", pressAt)
            << false << pressAt << row - 3.5 << true;
        QTest::addRow("above the viewport at %g, edge beyond the box's top side", pressAt)
            << false << pressAt << row + 4.5 << false;
    }
}

// A position is rounded to whole pixels one way, halves up on either side
// of zero, whatever the toolkit's own rounding does with negative halves.
void tst_Picking::pickRoundsHalvesUp()
{
    QFETCH(bool, vertical);
    QFETCH(double, pressAt);
    QFETCH(double, edgeAt);
    QFETCH(bool, hit);

    // One CAD unit a pixel: square 1's left edge (x = -200) on column
    // edgeAt, or its bottom edge (y = 0) on row edgeAt, both 1000 by 500
    // units as the reset view has them.
    QPointF position;
    if (vertical) {
        zoom_cad_left = edgeAt + 200;
        zoom_cad_right = 1000 - zoom_cad_left;
        position = QPointF(pressAt, 200);
    } else {
        zoom_cad_bottom = edgeAt;
        zoom_cad_top = 500 - zoom_cad_bottom;
        position = QPointF(350, pressAt);
    }

    const auto report = fixture->leftClick(position);
    QCOMPARE(report.names(), hit ? QList<int>({1}) : QList<int>());
    QCOMPARE(report.problems, QStringList());
}

void tst_Picking::pressBeforeContextExistsDoesNothing()
{
    opengl view;
    const ViewState before = viewStateVariables();
    MessageCapture messages;
    StdoutCapture output;
    sendMouse(&view, QEvent::MouseButtonPress, QPointF(600, 200), Qt::LeftButton, Qt::LeftButton);
    fflush(stdout);

    QCOMPARE(output.takeWritten(), QByteArray());
    QVERIFY(messages.allMessages().isEmpty());
    QVERIFY(view.context() == nullptr);
    QCOMPARE(viewStateChanges(before, viewStateVariables()), QStringList());
}

QUELMAR_TEST_MAIN(tst_Picking)
#include "tst_picking.moc"
