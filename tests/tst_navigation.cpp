// Zoom, pan, rotate and cursor tracking, driven through the real viewport.
#include "messagecapture.h"
#include "stdoutcapture.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QTest>
#include <QVector>

#include <memory>

namespace {

// One wheel event as the toolkit delivers it.
struct WheelPiece
{
    // In Qt's unit of an eighth of a degree: one notch of a classic wheel is 120. Positive y is a
    // turn away from the user.
    QPoint angleDelta;
    // Plain wheels report no phase; touchpads send begin, update and end.
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
};
using WheelGesture = QVector<WheelPiece>;

// Builds count equal events: repeated(2, QPoint(0, 60)) is two half notches, not one event of 120.
WheelGesture repeated(int count, QPoint angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    return WheelGesture(count, WheelPiece{angleDelta, phase});
}

// A touchpad's gesture: a begin and an end without travel around its frames.
WheelGesture touchpad(const WheelGesture &frames)
{
    // The end event matters to the result, since it drops travel that hasn't made up a whole notch
    // yet.
    return WheelGesture{{QPoint(), Qt::ScrollBegin}} + frames +
           WheelGesture{{QPoint(), Qt::ScrollEnd}};
}

// Expected log lines, one per zoom step. QString::number() writes six significant digits by
// default, as the log does, so 525 becomes "zoom_cad :  525". Rows that guard the text itself
// spell it out instead.
QStringList zoomLines(const QList<double> &zooms)
{
    QStringList lines;
    for (const double zoom : zooms) {
        lines << QStringLiteral("zoom_cad :  ") + QString::number(zoom);
    }
    return lines;
}

} // namespace

// addColumn() and QFETCH need these types known to the meta-type system. The macro has to stand
// outside any namespace, hence after the anonymous one is closed.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(WheelGesture)

class tst_Navigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Needs the process as it started: no move event may come before it.
    void pressBeforeAnyMoveAnchorsAtStartPosition();
    // Runs before every test and every data row, wherever it is declared, so also before the test
    // above. It must therefore not send a move event either.
    void init();

    void cursorMapping_data();
    void cursorMapping();
    void wheelTravel_data();
    void wheelTravel();
    void middleDragPans_data();
    void middleDragPans();
    void rightDragRotates_data();
    void rightDragRotates();
    void rightPressWithLeftHeldAnchorsWithoutDragging();
    void middlePressWithAnotherButtonHeldKeepsAnchor_data();
    void middlePressWithAnotherButtonHeldKeepsAnchor();
    void middleDragAfterRightReleasePansToRightAnchor();
    void doubleClickSetsAnchorTwice_data();
    void doubleClickSetsAnchorTwice();

private:
    // Shared by all tests, so cursor position and anchor carry over from one to the next. Tests
    // that depend on the anchor therefore start with a move and a press of their own.
    std::unique_ptr<ViewportFixture> fixture;
};

void tst_Navigation::initTestCase()
{
    fixture = std::make_unique<ViewportFixture>();
    QVERIFY(fixture->show());
    // Width over height, 1000 / 500. These values are read before init() has run for the first
    // time, so they are the view's own start values and not those of a reset.
    QCOMPARE(screen_pixel_ratio, 2.0);
    QCOMPARE(zoom_cad, 500.0);
    // The order is left, right, top, bottom, each counted from the CAD origin to that edge. The
    // view shows 1000 x 500 units on 1000 x 500 pixels, so one pixel is one unit, which most
    // expected numbers below build on.
    QUELMAR_COMPARE_EXTENTS(500.0, 500.0, 250.0, 250.0);
}

void tst_Navigation::init()
{
    // Puts the view back before each row, since a zoom, pan or turn from the previous one would
    // shift every expected value.
    fixture->resetView();
    // No wheel travel left over from the test before.
    fixture->wheel(QPoint(), Qt::ScrollEnd);
}

void tst_Navigation::pressBeforeAnyMoveAnchorsAtStartPosition()
{
    QCOMPARE(mouse_cad_pos_x, 0.0);
    QCOMPARE(mouse_cad_pos_y, 0.0);

    // The press's own position maps to CAD (300, 150); the anchor ignores it.
    fixture->press(QPointF(800, 100), Qt::MiddleButton, Qt::MiddleButton);
    // The anchor is a copy of the last tracked cursor position, which only a move updates, so it
    // is still the origin here.
    QCOMPARE(snapshot_cad_mousepos_x, 0.0);
    QCOMPARE(snapshot_cad_mousepos_y, 0.0);

    // So the first drag step brings the origin under the cursor.
    fixture->move(QPointF(800, 100), Qt::MiddleButton);
    // The origin has to end up at pixel 800 from the left and 500 - 100 = 400 from the bottom.
    // That makes left 800 and bottom 400, and the unchanged size of 1000 x 500 leaves right 200
    // and top 100.
    QUELMAR_COMPARE_EXTENTS(800.0, 200.0, 100.0, 400.0);
    fixture->release(QPointF(800, 100), Qt::MiddleButton, Qt::NoButton);
}

void tst_Navigation::cursorMapping_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<Extents>("extents");
    QTest::addColumn<QPointF>("pixel"); // x, and y counted up from the bottom edge
    QTest::addColumn<QPointF>("cad");

    // At these extents the CAD position is the pixel position minus (500, 250), with y counted up
    // from the bottom edge.
    const Extents reset{500, 500, 250, 250};
    QTest::newRow("centre") << QPointF(500, 250) << Qt::MouseButtons() << reset << QPointF(500, 250)
                            << QPointF(0, 0);
    QTest::newRow("left edge") << QPointF(0, 250) << Qt::MouseButtons() << reset << QPointF(0, 250)
                               << QPointF(-500, 0);
    QTest::newRow("right edge") << QPointF(1000, 250) << Qt::MouseButtons() << reset
                                << QPointF(1000, 250) << QPointF(500, 0);
    QTest::newRow("top edge") << QPointF(500, 0) << Qt::MouseButtons() << reset << QPointF(500, 500)
                              << QPointF(0, 250);
    QTest::newRow("bottom edge") << QPointF(500, 500) << Qt::MouseButtons() << reset
                                 << QPointF(500, 0) << QPointF(0, -250);
    // Positions outside the widget aren't clamped, as a drag may leave it: y = 600 gives the pixel
    // 500 - 600 = -100 and CAD -100 - 250 = -350.
    QTest::newRow("outside, left and below") << QPointF(-100, 600) << Qt::MouseButtons() << reset
                                             << QPointF(-100, -100) << QPointF(-600, -350);
    QTest::newRow("outside, right and above") << QPointF(1100, -50) << Qt::MouseButtons() << reset
                                              << QPointF(1100, 550) << QPointF(600, 300);
    // The position is rounded before y is flipped: 249.5 becomes 250 and then 500 - 250 = 250.
    // Flipping first would give 250.5 and round to 251.
    QTest::newRow("halves round up") << QPointF(500.5, 249.5) << Qt::MouseButtons() << reset
                                     << QPointF(501, 250) << QPointF(1, 0);
    // Halves go up for negative numbers too, so -0.5 becomes 0; rounding away from zero would give
    // -1.
    QTest::newRow("negative halves round up") << QPointF(-0.5, -0.5) << Qt::MouseButtons() << reset
                                              << QPointF(0, 500) << QPointF(-500, 250);
    // Cutting the fraction off would turn -10.6 into -10, so this row tells rounding from
    // truncation.
    QTest::newRow("negative fraction rounds to nearest")
        << QPointF(-10.6, 500.4) << Qt::MouseButtons() << reset << QPointF(-11, 0)
        << QPointF(-511, -250);
    // Left is 600, so the left edge is CAD -600; bottom is 200, so pixel 500 from the bottom is
    // 500 - 200 = 300.
    QTest::newRow("panned, top left corner")
        << QPointF(0, 0) << Qt::MouseButtons() << Extents{600, 400, 300, 200} << QPointF(0, 500)
        << QPointF(-600, 300);
    QTest::newRow("panned, bottom right corner")
        << QPointF(1000, 500) << Qt::MouseButtons() << Extents{600, 400, 300, 200}
        << QPointF(1000, 0) << QPointF(400, -200);
    // The view shows 500 x 250 units, half a unit per pixel: 750 * 0.5 - 250 = 125 and 375 * 0.5 -
    // 125 = 62.5.
    QTest::newRow("zoomed in") << QPointF(750, 125) << Qt::MouseButtons()
                               << Extents{250, 250, 125, 125} << QPointF(750, 375)
                               << QPointF(125, 62.5);
    QTest::newRow("left held") << QPointF(250, 100) << Qt::MouseButtons(Qt::LeftButton) << reset
                               << QPointF(250, 400) << QPointF(-250, 150);
    // Two drag buttons held together neither pan nor turn; the cursor is just tracked.
    QTest::newRow("middle and right held")
        << QPointF(250, 100) << (Qt::MiddleButton | Qt::RightButton) << reset << QPointF(250, 400)
        << QPointF(-250, 150);
}

void tst_Navigation::cursorMapping()
{
    QFETCH(QPointF, position);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(Extents, extents);
    QFETCH(QPointF, pixel);
    QFETCH(QPointF, cad);

    // Set before the move, since the mapping uses the extents in force when the event arrives.
    setExtents(extents);

    fixture->move(position, buttons);

    // The sums hold for panned views as well: 600 + 400 is still 1000 units wide.
    QCOMPARE(screen_cad_width, extents.left + extents.right);
    QCOMPARE(screen_cad_height, extents.top + extents.bottom);
    QCOMPARE(mouse_pixel_pos_x, pixel.x());
    QCOMPARE(mouse_pixel_pos_y, pixel.y());
    QCOMPARE(mouse_cad_pos_x, cad.x());
    QCOMPARE(mouse_cad_pos_y, cad.y());
    // Only an exact middle or right set drags.
    QUELMAR_COMPARE_EXTENTS(extents);
    QCOMPARE(gl_rotate_x, 0.0);
    QCOMPARE(gl_rotate_z, 0.0);
}

void tst_Navigation::wheelTravel_data()
{
    QTest::addColumn<double>("startZoom");
    QTest::addColumn<WheelGesture>("gesture");
    // One line per step taken, in order, so the list shows the number of steps as well as where
    // they led.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<double>("zoom");

    // The log line written out, where its text is what the row guards: two
    // spaces before the number, six significant digits, then the exponent.
    QTest::newRow("classic notch away from the user")
        << 500.0 << repeated(1, QPoint(0, 120)) << QStringList{"zoom_cad :  525"} << 525.0;
    QTest::newRow("classic notch towards the user")
        << 500.0 << repeated(1, QPoint(0, -120)) << QStringList{"zoom_cad :  475"} << 475.0;
    // One step is always 25 units, not a share of the zoom: 12.5 + 25 = 37.5.
    QTest::newRow("fraction kept")
        << 12.5 << repeated(1, QPoint(0, 120)) << QStringList{"zoom_cad :  37.5"} << 37.5;
    QTest::newRow("six digits stay fixed")
        << 123450.0 << repeated(1, QPoint(0, 120)) << QStringList{"zoom_cad :  123475"} << 123475.0;
    // 1234475 + 25 = 1234500 has seven digits, one more than fits, so the number switches to
    // 1.2345e+06 in the log while zoom_cad keeps the full value.
    QTest::newRow("seven digits take the exponent")
        << 1234475.0 << repeated(1, QPoint(0, 120)) << QStringList{"zoom_cad :  1.2345e+06"}
        << 1234500.0;

    // One event: its whole notches, and nothing for less than one.
    QTest::newRow("no delta") << 500.0 << repeated(1, QPoint()) << QStringList() << 500.0;
    QTest::newRow("smallest delta is no step")
        << 500.0 << repeated(1, QPoint(0, 1)) << QStringList() << 500.0;
    QTest::newRow("just short of a notch is no step")
        << 500.0 << repeated(1, QPoint(0, -119)) << QStringList() << 500.0;
    // Each notch logs its own line, even when a single event brings several.
    QTest::newRow("two notches in one event")
        << 500.0 << repeated(1, QPoint(0, 240)) << zoomLines({525, 550}) << 550.0;
    QTest::newRow("eight notches at once are eight steps")
        << 500.0 << repeated(1, QPoint(0, -960))
        << zoomLines({475, 450, 425, 400, 375, 350, 325, 300}) << 300.0;
    QTest::newRow("horizontal, positive")
        << 500.0 << repeated(1, QPoint(120, 0)) << zoomLines({525}) << 525.0;
    QTest::newRow("horizontal, negative")
        << 500.0 << repeated(1, QPoint(-120, 0)) << zoomLines({475}) << 475.0;
    QTest::newRow("horizontal, two notches at once")
        << 500.0 << repeated(1, QPoint(-240, 0)) << zoomLines({475, 450}) << 450.0;
    // A diagonal flick with both axes equal: the vertical wheel is the one
    // a user zooms with, so its sign decides.
    QTest::newRow("a tie goes to the vertical axis, towards the user")
        << 500.0 << repeated(1, QPoint(120, -120)) << zoomLines({475}) << 475.0;
    QTest::newRow("a tie goes to the vertical axis, away from the user")
        << 500.0 << repeated(1, QPoint(-120, 120)) << zoomLines({525}) << 525.0;

    // Several events: one step per notch of travel, however it arrives.
    QTest::newRow("two classic notches")
        << 500.0 << repeated(2, QPoint(0, -120)) << zoomLines({475, 450}) << 450.0;
    QTest::newRow("two halves make a notch")
        << 500.0 << repeated(2, QPoint(0, 60)) << zoomLines({525}) << 525.0;
    QTest::newRow("eight eighths make a notch")
        << 500.0 << repeated(8, QPoint(0, -15)) << zoomLines({475}) << 475.0;
    // 7 * 15 = 105, still short of the 120 a step needs.
    QTest::newRow("seven eighths are no step")
        << 500.0 << repeated(7, QPoint(0, -15)) << QStringList() << 500.0;
    // Qt's sums for one notch of a high-resolution wheel: its pieces, then
    // the notch that completes them counted whole.
    QTest::newRow("high-resolution notch on Wayland")
        << 500.0 << repeated(7, QPoint(0, 23)) + repeated(1, QPoint(0, 120))
        << zoomLines({525, 550}) << 550.0;
    // The seven pieces add up to 154: the sixth passes 120 and gives the first step, and 34 are
    // left. The whole notch brings that to 154 again and gives the second.
    QTest::newRow("high-resolution notch through XWayland")
        << 500.0 << repeated(7, QPoint(0, -22)) + repeated(1, QPoint(0, -120))
        << zoomLines({475, 450}) << 450.0;
    // 100 + 30 makes a step and leaves 10; 10 + 110 makes the next one exactly.
    QTest::newRow("what is left over carries on")
        << 500.0 << WheelGesture{{QPoint(0, 100)}, {QPoint(0, 30)}, {QPoint(0, 110)}}
        << zoomLines({525, 550}) << 550.0;
    // Each change of sign starts again from zero, so the sum is 100, then -100, then 100, and
    // never reaches a notch.
    QTest::newRow("turning back drops what is left over")
        << 500.0 << WheelGesture{{QPoint(0, 100)}, {QPoint(0, -100)}, {QPoint(0, 100)}}
        << QStringList() << 500.0;
    // 130 makes a step and leaves 10. The turn drops those 10, so -110 and -10 make exactly one
    // notch back; with the 10 kept they would fall short at -110.
    QTest::newRow("turning back after a step")
        << 500.0 << WheelGesture{{QPoint(0, 130)}, {QPoint(0, -110)}, {QPoint(0, -10)}}
        << zoomLines({525, 500}) << 500.0;
    // A zero delta has no direction, so it leaves the 100 alone, and the 20 completes the notch.
    QTest::newRow("no travel neither turns back nor ends")
        << 500.0 << WheelGesture{{QPoint(0, 100)}, {QPoint()}, {QPoint(0, 20)}} << zoomLines({525})
        << 525.0;
    QTest::newRow("horizontal pieces")
        << 500.0 << repeated(4, QPoint(-30, 0)) << zoomLines({475}) << 475.0;
    // Each event counts along its larger axis, and both axes feed one sum: 100 from x, then 20
    // from y.
    QTest::newRow("the larger axis counts, horizontal then vertical")
        << 500.0 << WheelGesture{{QPoint(100, -20)}, {QPoint(-10, 20)}} << zoomLines({525})
        << 525.0;
    // -100 and -10 from x, then -30 from y, make -140: one step, with -20 left over.
    QTest::newRow("the larger axis counts, vertical then horizontal")
        << 500.0 << WheelGesture{{QPoint(-100, 20)}, {QPoint(-10, 5)}, {QPoint(15, -30)}}
        << zoomLines({475}) << 475.0;
    // A touchpad's frames of 36 each, and a resting finger's twitch.
    QTest::newRow("touchpad swipe")
        << 500.0 << touchpad(repeated(10, QPoint(0, 36), Qt::ScrollUpdate))
        << zoomLines({525, 550, 575}) << 575.0;
    QTest::newRow("touchpad swipe towards the user")
        << 500.0 << touchpad(repeated(10, QPoint(0, -36), Qt::ScrollUpdate))
        << zoomLines({475, 450, 425}) << 425.0;
    QTest::newRow("touchpad twitch")
        << 500.0 << touchpad(repeated(1, QPoint(0, 6), Qt::ScrollUpdate)) << QStringList() << 500.0;
    // Each swipe brings 3 * 36 = 108. Without the drop at the end, the two together would be 216
    // and give a step.
    QTest::newRow("a gesture's end drops what is left over")
        << 500.0
        << touchpad(repeated(3, QPoint(0, 36), Qt::ScrollUpdate)) +
               touchpad(repeated(3, QPoint(0, 36), Qt::ScrollUpdate))
        << QStringList() << 500.0;
    // An end event's delta is added before the sum is cleared, so 100 + 20 still makes the notch.
    QTest::newRow("the end's own travel counts")
        << 500.0 << WheelGesture{{QPoint(0, 100), Qt::ScrollUpdate}, {QPoint(0, 20), Qt::ScrollEnd}}
        << zoomLines({525}) << 525.0;

    // The floor: steps towards the user stop at one step, 25, and those
    // taken there are used up, not saved.
    QTest::newRow("nineteen notches reach the floor, the twentieth does nothing")
        << 500.0 << repeated(20, QPoint(0, -120))
        << zoomLines({475, 450, 425, 400, 375, 350, 325, 300, 275, 250, 225, 200, 175, 150, 125,
                      100, 75, 50, 25})
        << 25.0;
    // 49.5 - 25 = 24.5 would be below the floor. The step is refused as a whole, not cut short to
    // land on 25.
    QTest::newRow("towards, just under twice the step")
        << 49.5 << repeated(1, QPoint(0, -120)) << QStringList() << 49.5;
    QTest::newRow("away from the floor")
        << 25.0 << repeated(1, QPoint(0, 120)) << zoomLines({50}) << 50.0;
    // The first notch reaches 25 and the second is refused, so only one line is logged.
    QTest::newRow("two notches at the floor's edge")
        << 50.0 << repeated(1, QPoint(0, -240)) << zoomLines({25}) << 25.0;
    // The three notches at the floor do nothing and are gone. The -60 is dropped when the wheel
    // turns, so a single notch away zooms out at once. Had the travel been saved, it would first
    // have to be made up.
    QTest::newRow("notches spent at the floor")
        << 25.0 << WheelGesture{{QPoint(0, -360)}, {QPoint(0, -60)}, {QPoint(0, 120)}}
        << zoomLines({50}) << 50.0;
}

void tst_Navigation::wheelTravel()
{
    QFETCH(double, startZoom);
    QFETCH(WheelGesture, gesture);
    QFETCH(QStringList, messages);
    QFETCH(double, zoom);

    // The zoom and the extents are separate variables, so a test that sets one has to set the
    // other to match: top and bottom are half of left and right because the viewport is twice as
    // wide as high.
    zoom_cad = startZoom;
    setExtents({startZoom, startZoom, startZoom / 2, startZoom / 2});

    // Created after the setup, so that only messages from the wheel events are in it.
    MessageCapture capture;
    for (const WheelPiece &piece : gesture) {
        fixture->wheel(piece.angleDelta, piece.phase);
    }

    QCOMPARE(capture.allMessages(), messages);
    QCOMPARE(zoom_cad, zoom);
    // The extents follow the zoom with the origin still in the middle: 525 gives 525 and 525
    // across, 262.5 and 262.5 up and down.
    QUELMAR_COMPARE_EXTENTS(zoom, zoom, zoom / 2, zoom / 2);
}

void tst_Navigation::middleDragPans_data()
{
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<int>("moveEvents");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Extents>("extents");

    // The cursor ends 100 pixels right of the grabbed origin, so left grows from 500 to 600 and
    // right shrinks to 400.
    QTest::newRow("right, one event")
        << QPoint(600, 250) << 1 << Qt::KeyboardModifiers() << Extents{600, 400, 250, 250};
    QTest::newRow("right, twenty events")
        << QPoint(600, 250) << 20 << Qt::KeyboardModifiers() << Extents{600, 400, 250, 250};
    // Steps such as 514.29 are rounded on their way, yet the result is the same as with one event:
    // each move places the fixed anchor under the cursor, so rounding errors can't add up.
    QTest::newRow("right, seven uneven events")
        << QPoint(600, 250) << 7 << Qt::KeyboardModifiers() << Extents{600, 400, 250, 250};
    // Moving down by 50 pixels brings the origin 50 units nearer the bottom edge: top 300, bottom
    // 200.
    QTest::newRow("right and down, one event")
        << QPoint(600, 300) << 1 << Qt::KeyboardModifiers() << Extents{600, 400, 300, 200};
    QTest::newRow("right and down, twenty events")
        << QPoint(600, 300) << 20 << Qt::KeyboardModifiers() << Extents{600, 400, 300, 200};
    QTest::newRow("modifiers held")
        << QPoint(600, 300) << 1 << (Qt::ShiftModifier | Qt::ControlModifier)
        << Extents{600, 400, 300, 200};
    // The origin follows the cursor out of the view, and right and bottom turn negative: 1000 -
    // 1200 = -200 and 500 - 600 = -100.
    QTest::newRow("beyond the widget")
        << QPoint(1200, 600) << 5 << Qt::KeyboardModifiers() << Extents{1200, -200, 600, -100};
}

void tst_Navigation::middleDragPans()
{
    QFETCH(QPoint, target);
    QFETCH(int, moveEvents);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Extents, extents);

    const QPointF start(500, 250);
    // The press takes its anchor from the last move, so this one has to come first; the centre is
    // the CAD origin.
    fixture->move(start);
    fixture->press(start, Qt::MiddleButton, Qt::MiddleButton, modifiers);
    QCOMPARE(snapshot_cad_mousepos_x, 0.0);
    QCOMPARE(snapshot_cad_mousepos_y, 0.0);

    for (int event = 1; event <= moveEvents; ++event) {
        // Multiplying before dividing lets the last step land exactly on the target.
        const QPointF step = start + (QPointF(target) - start) * event / moveEvents;
        fixture->move(step, Qt::MiddleButton, modifiers);
        // A pan changes where the view is, never how much of it shows.
        QCOMPARE(zoom_cad_left + zoom_cad_right, 1000.0);
        QCOMPARE(zoom_cad_top + zoom_cad_bottom, 500.0);
    }
    fixture->release(QPointF(target), Qt::MiddleButton, Qt::NoButton);

    QUELMAR_COMPARE_EXTENTS(extents);
    // Panning shifts the extents but leaves the zoom variable alone.
    QCOMPARE(zoom_cad, 500.0);

    // The grabbed point, the origin, is under the cursor again; without a
    // button the move only tracks.
    fixture->move(QPointF(target));
    QCOMPARE(mouse_cad_pos_x, 0.0);
    QCOMPARE(mouse_cad_pos_y, 0.0);
    QUELMAR_COMPARE_EXTENTS(extents);
}

void tst_Navigation::rightDragRotates_data()
{
    QTest::addColumn<int>("zoomStepsIn");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<double>("turnZ"); // per move event
    QTest::addColumn<double>("turnX");

    // At the reset view one pixel is one CAD unit.
    QTest::newRow("right, 21 units") << 0 << QPoint(521, 250) << -1.0 << 0.0;
    // The distance has to be more than 20 units; exactly 20 is still no turn.
    QTest::newRow("right, exactly 20 units") << 0 << QPoint(520, 250) << 0.0 << 0.0;
    QTest::newRow("left, 21 units") << 0 << QPoint(479, 250) << 1.0 << 0.0;
    QTest::newRow("left, exactly 20 units") << 0 << QPoint(480, 250) << 0.0 << 0.0;
    QTest::newRow("up, 21 units") << 0 << QPoint(500, 229) << 0.0 << 1.0;
    QTest::newRow("up, exactly 20 units") << 0 << QPoint(500, 230) << 0.0 << 0.0;
    QTest::newRow("down, 21 units") << 0 << QPoint(500, 271) << 0.0 << -1.0;
    QTest::newRow("down, exactly 20 units") << 0 << QPoint(500, 270) << 0.0 << 0.0;
    // Each axis is tested by itself, so a diagonal drag turns about both.
    QTest::newRow("right and up") << 0 << QPoint(521, 229) << -1.0 << 1.0;
    QTest::newRow("left and down") << 0 << QPoint(479, 271) << 1.0 << -1.0;
    // Ten steps in, a pixel is half a unit: the threshold is in CAD units.
    QTest::newRow("zoomed in, 21 pixels") << 10 << QPoint(521, 250) << 0.0 << 0.0;
    // 42 pixels are 21 units at this zoom, just past the threshold.
    QTest::newRow("zoomed in, 42 pixels") << 10 << QPoint(542, 250) << -1.0 << 0.0;
}

void tst_Navigation::rightDragRotates()
{
    QFETCH(int, zoomStepsIn);
    QFETCH(QPoint, target);
    QFETCH(double, turnZ);
    QFETCH(double, turnX);

    {
        // Keeps the zoom's log lines out of the test's output, and ends with the block, before the
        // drag begins.
        MessageCapture quiet;
        // Ten notches take the zoom from 500 to 500 - 10 * 25 = 250, which halves the units per
        // pixel.
        for (int step = 0; step < zoomStepsIn; ++step) {
            fixture->wheel(QPoint(0, -120));
        }
    }
    // Read after zooming, since a turn must leave these extents as they are.
    const Extents before = currentExtents();

    const QPointF start(500, 250);
    fixture->move(start);
    fixture->press(start, Qt::RightButton, Qt::RightButton);

    // The anchor stays put, so every event beyond the threshold turns again.
    for (int event = 1; event <= 3; ++event) {
        fixture->move(QPointF(target), Qt::RightButton);
        // The turns add up although the cursor stays at the target: after three events a row with
        // -1 stands at -3, and one below the threshold still at 0.
        QCOMPARE(gl_rotate_z, turnZ * event);
        QCOMPARE(gl_rotate_x, turnX * event);
    }
    fixture->release(QPointF(target), Qt::RightButton, Qt::NoButton);

    QCOMPARE(gl_rotate_y, 0.0);
    QUELMAR_COMPARE_EXTENTS(before);
    // Unlike a pan, the drag is measured from this anchor each time, so it must not move along
    // with the cursor.
    QCOMPARE(snapshot_cad_mousepos_x, 0.0);
    QCOMPARE(snapshot_cad_mousepos_y, 0.0);
}

void tst_Navigation::rightPressWithLeftHeldAnchorsWithoutDragging()
{
    // Both captures last until the end of the test, so whatever the pick prints or logs stays out
    // of the results.
    StdoutCapture pickOutput; // the left press picks
    MessageCapture pickMessages;

    fixture->move(QPointF(600, 300));
    fixture->press(QPointF(600, 300), Qt::LeftButton, Qt::LeftButton);
    // The last argument is the full set of buttons held, including the one being pressed. A right
    // press sets the anchor even when that set holds more than the right button.
    fixture->press(QPointF(600, 300), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    QCOMPARE(snapshot_cad_mousepos_x, 100.0);
    QCOMPARE(snapshot_cad_mousepos_y, -50.0);

    // Both positions are far more than 20 units from the anchor, so a drag, had one begun, would
    // show as a pan or a turn.
    for (const QPointF &position : {QPointF(700, 100), QPointF(300, 450)}) {
        fixture->move(position, Qt::LeftButton | Qt::RightButton);
        QUELMAR_COMPARE_EXTENTS(500.0, 500.0, 250.0, 250.0);
        QCOMPARE(gl_rotate_x, 0.0);
        QCOMPARE(gl_rotate_z, 0.0);
    }
    // Tracking goes on with both buttons held: (300, 450) is 300 - 500 = -200 and 50 - 250 = -200.
    QCOMPARE(mouse_cad_pos_x, -200.0);
    QCOMPARE(mouse_cad_pos_y, -200.0);
}

void tst_Navigation::middlePressWithAnotherButtonHeldKeepsAnchor_data()
{
    QTest::addColumn<Qt::MouseButton>("other");

    QTest::newRow("left held") << Qt::LeftButton;
    QTest::newRow("right held") << Qt::RightButton;
    QTest::newRow("back button held") << Qt::BackButton;
}

void tst_Navigation::middlePressWithAnotherButtonHeldKeepsAnchor()
{
    QFETCH(Qt::MouseButton, other);

    StdoutCapture pickOutput;
    MessageCapture pickMessages;

    fixture->move(QPointF(500, 250));
    // Sets a known anchor, the origin, with a middle press on its own.
    fixture->click(QPointF(500, 250), Qt::MiddleButton);
    fixture->move(QPointF(600, 300));
    fixture->press(QPointF(600, 300), other, other);
    // Read instead of assumed, because a right press sets an anchor of its own, here (100, -50).
    const QPointF anchor(snapshot_cad_mousepos_x, snapshot_cad_mousepos_y);

    // The cursor is now at CAD (200, 50), away from any earlier anchor, so an anchor taken by the
    // middle press would be noticed.
    fixture->move(QPointF(700, 200), other);
    fixture->press(QPointF(700, 200), Qt::MiddleButton, other | Qt::MiddleButton);
    QCOMPARE(snapshot_cad_mousepos_x, anchor.x());
    QCOMPARE(snapshot_cad_mousepos_y, anchor.y());
}

void tst_Navigation::middleDragAfterRightReleasePansToRightAnchor()
{
    fixture->move(QPointF(500, 250));
    fixture->press(QPointF(500, 250), Qt::RightButton, Qt::RightButton);
    fixture->move(QPointF(600, 300), Qt::RightButton);
    fixture->press(QPointF(600, 300), Qt::MiddleButton, Qt::RightButton | Qt::MiddleButton);
    // After this only the middle button is held, and the next move counts as a pan even though
    // that button was pressed while the right one was down.
    fixture->release(QPointF(600, 300), Qt::RightButton, Qt::MiddleButton);

    // The first middle move pans the right press's anchor, the origin,
    // under the cursor.
    fixture->move(QPointF(650, 300), Qt::MiddleButton);
    // The origin is at pixel 650 from the left and 200 from the bottom. Had the middle press set
    // the anchor, to (100, -50), left would be 550 and bottom 250.
    QUELMAR_COMPARE_EXTENTS(650.0, 350.0, 300.0, 200.0);
    fixture->release(QPointF(650, 300), Qt::MiddleButton, Qt::NoButton);

    fixture->move(QPointF(650, 300));
    QCOMPARE(mouse_cad_pos_x, 0.0);
    QCOMPARE(mouse_cad_pos_y, 0.0);
}

void tst_Navigation::doubleClickSetsAnchorTwice_data()
{
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("middle") << Qt::MiddleButton;
    QTest::newRow("right") << Qt::RightButton;
}

void tst_Navigation::doubleClickSetsAnchorTwice()
{
    QFETCH(Qt::MouseButton, button);

    fixture->move(QPointF(500, 250));
    fixture->click(QPointF(500, 250), button);
    QCOMPARE(snapshot_cad_mousepos_x, 0.0);
    QCOMPARE(snapshot_cad_mousepos_y, 0.0);

    // The pointer may slip between the two presses of a double click.
    fixture->move(QPointF(600, 300));
    // Qt delivers the second press of a double click as its own event type, not as a press, so it
    // has to be checked separately. The anchor must follow to the new position, CAD (100, -50).
    fixture->doubleClick(QPointF(600, 300), button, button);
    QCOMPARE(snapshot_cad_mousepos_x, 100.0);
    QCOMPARE(snapshot_cad_mousepos_y, -50.0);
    // Ends the press, so the shared viewport isn't left in the middle of a drag.
    fixture->release(QPointF(600, 300), button, Qt::NoButton);
}

QUELMAR_TEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"
