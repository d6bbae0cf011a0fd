/*
 * Turns random descriptions of user input into events on a live viewport and compares the outcome
 * with a small model of the view. genRandomInput() makes the inputs. RandomInputDriver::apply()
 * sends one, predicts its picks and zoom log lines, and passes them to checkAfter(), which
 * compares size, view state, messages and pick output. The model lives in the driver as held
 * buttons, zoom level, wheel run and last size, so a sequence must go through one driver in order.
 * apply() and settle() return an empty string on success, otherwise the first mismatch; settle()
 * also waits for a frame and reads the GL errors.
 */
#include "randominput.h"

#include "inputevents.h"
#include "mainwindow.h"
#include "opengl.h"
#include "pickreport.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QAction>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Shared by the generator and releaseAll(), so that whatever button a random press holds down can
// be let go again.
const std::vector<Qt::MouseButton> allButtons = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton,
                                                 Qt::BackButton, Qt::ForwardButton};

// The reset view shows 500 units either side: twenty zoom steps.
constexpr int resetZoomLevel = 20;
// The model counts zoom in whole levels of this many units: level 20 stands for a zoom_cad of 500,
// and level 1, at 25, is the closest view viewStateProblem() accepts.
constexpr double zoomStep = 25;

RandomInput input(RandomInput::Kind kind)
{
    RandomInput made;
    made.kind = kind;
    return made;
}

// The axis with the larger movement decides, the vertical one on a tie;
// ties are not generated.
int dominantDelta(const QPoint &delta)
{
    // The sign survives, since takeWheelSteps() reads the direction from it: (30, -120) gives
    // -120, and (0, 0) gives 0, an event without travel.
    return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
}

// Qt reports wheel travel in eighths of a degree, and the usual wheel turns 15 degrees a notch.
constexpr int notch = 120;

const QRegularExpression &zoomLog()
{
    // The anchor matters because filter() accepts a match anywhere in a message; without it, one
    // that mentions zoom_cad further in would count as a zoom step.
    static const QRegularExpression pattern(QStringLiteral("^zoom_cad"));
    return pattern;
}

// Positions are fractions of the viewport's size, which apply() scales to pixels. inRange() leaves
// out its upper bound, so near spans -0.05 to 1.05 and far -3 to 4.
rc::Gen<QPointF> genWhere()
{
    // Mostly inside, now and then just beyond the edges or far outside.
    const auto near = rc::gen::map(rc::gen::inRange(-500, 10501),
                                   [](int tenThousandths) { return tenThousandths / 10000.0; });
    const auto far = rc::gen::map(rc::gen::inRange(-30000, 40001),
                                  [](int tenThousandths) { return tenThousandths / 10000.0; });
    const auto fraction = rc::gen::weightedOneOf<double>({{9, near}, {1, far}});
    // The two coordinates are drawn separately, so a point may lie within the view's width and yet
    // far above or below it.
    return rc::gen::construct<QPointF>(fraction, fraction);
}

rc::Gen<QPoint> genAngleDelta()
{
    // A sliver, a high-resolution wheel's and a touchpad's pieces, one, two
    // and twenty notches, and pieces that leave a remainder beyond a notch.
    const auto amount = rc::gen::element(1, 15, 23, 36, 120, 161, 240, 2400);
    const auto sign = rc::gen::element(-1, 1);
    const auto signedAmount = rc::gen::apply([](int a, int s) { return a * s; }, amount, sign);
    return rc::gen::oneOf(rc::gen::just(QPoint(0, 0)),
                          rc::gen::map(signedAmount, [](int y) { return QPoint(0, y); }),
                          rc::gen::map(signedAmount, [](int x) { return QPoint(x, 0); }),
                          // Both axes, one clearly the larger.
                          rc::gen::apply(
                              [](int major, int minorPercent, bool horizontal) {
                                  // The minor axis stays within 90 % of the major one, so the two
                                  // cannot tie and dominantDelta() returns the major: 240 with -90
                                  // gives -216, and 1 with 90 gives 0 by integer division.
                                  const int minor = major * minorPercent / 100;
                                  return horizontal ? QPoint(major, minor) : QPoint(minor, major);
                              },
                              signedAmount, rc::gen::inRange(-90, 91), rc::gen::arbitrary<bool>()));
}

} // namespace

// RapidCheck finds this overload by the argument's namespace and prints a failing sequence through
// it, in words rather than raw bytes.
void showValue(const RandomInput &input, std::ostream &os)
{
    os << describe(input).toStdString();
}

QString describe(const RandomInput &input)
{
    // Printed as fractions because the pixels they become depend on the viewport's size at the
    // moment apply() runs.
    const QString where =
        QStringLiteral("at (%1, %2) of the size").arg(input.where.x()).arg(input.where.y());
    switch (input.kind) {
    case RandomInput::Move:
        return QStringLiteral("move ") + where;
    case RandomInput::Button:
        return QStringLiteral("button %1 ").arg(int(input.button)) + where;
    case RandomInput::DoubleClick:
        return QStringLiteral("double click %1 ").arg(int(input.button)) + where;
    case RandomInput::Wheel:
        return QStringLiteral("wheel (%1, %2) phase %3 ")
                   .arg(input.angleDelta.x())
                   .arg(input.angleDelta.y())
                   .arg(int(input.phase)) +
               where;
    case RandomInput::ResizeView:
        return QStringLiteral("viewport %1 x %2").arg(input.size.width()).arg(input.size.height());
    case RandomInput::ResizeWindow:
        return QStringLiteral("window %1 x %2").arg(input.size.width()).arg(input.size.height());
    case RandomInput::Preset:
        return input.preset3d ? QStringLiteral("3d preset") : QStringLiteral("top preset");
    case RandomInput::ReleaseAll:
        return QStringLiteral("release all");
    }
    // Reached by a value that none of the cases names. The switch has no default, so a compiler
    // can warn about an enumerator left out.
    return QString();
}

rc::Gen<RandomInput> genRandomInput()
{
    const auto button = rc::gen::elementOf(allButtons);
    const rc::Gen<RandomInput> move = rc::gen::map(genWhere(), [](QPointF where) {
        RandomInput made = input(RandomInput::Move);
        made.where = where;
        return made;
    });
    // A Button input does not say whether it presses or releases: apply() decides by what is held
    // at that point, so a sequence still makes sense after RapidCheck has removed inputs from it.
    const rc::Gen<RandomInput> press = rc::gen::apply(
        [](RandomInput::Kind kind, Qt::MouseButton pressed, QPointF where) {
            RandomInput made = input(kind);
            made.button = pressed;
            made.where = where;
            return made;
        },
        rc::gen::element(RandomInput::Button, RandomInput::DoubleClick), button, genWhere());
    // Mostly a wheel's, without phases; now and then a touchpad's.
    const auto phase = rc::gen::weightedElement<Qt::ScrollPhase>(
        {{6, Qt::NoScrollPhase}, {1, Qt::ScrollBegin}, {2, Qt::ScrollUpdate}, {1, Qt::ScrollEnd}});
    const rc::Gen<RandomInput> wheel = rc::gen::apply(
        [](QPoint delta, Qt::ScrollPhase scrollPhase, QPointF where) {
            RandomInput made = input(RandomInput::Wheel);
            made.angleDelta = delta;
            made.phase = scrollPhase;
            made.where = where;
            return made;
        },
        genAngleDelta(), phase, genWhere());
    // The viewport alone vanishes or gets a sliver of a size; the window
    // anything from nothing to most of the screen.
    const auto sliver =
        rc::gen::weightedOneOf<int>({{1, rc::gen::just(0)}, {1, rc::gen::inRange(0, 4)}});
    // A side of 0 can come from both branches of sliver, which makes viewports without area
    // frequent here; other sides are 1 to 3 pixels.
    const auto resizeView =
        rc::gen::map(rc::gen::pair(sliver, sliver), [](std::pair<int, int> size) {
            RandomInput made = input(RandomInput::ResizeView);
            made.size = QSize(size.first, size.second);
            return made;
        });
    const auto resizeWindow =
        rc::gen::map(rc::gen::pair(rc::gen::inRange(1, 1601), rc::gen::inRange(1, 1001)),
                     [](std::pair<int, int> size) {
                         RandomInput made = input(RandomInput::ResizeWindow);
                         made.size = QSize(size.first, size.second);
                         return made;
                     });
    const rc::Gen<RandomInput> preset = rc::gen::map(rc::gen::arbitrary<bool>(), [](bool is3d) {
        RandomInput made = input(RandomInput::Preset);
        made.preset3d = is3d;
        return made;
    });
    const rc::Gen<RandomInput> releaseAll = rc::gen::just(input(RandomInput::ReleaseAll));
    // The weights add up to 100, so they read as percentages. A resize that gives the viewport a
    // new size with area resets the zoom level, so raising those weights shortens the stretches
    // over which wheel steps build up.
    return rc::gen::weightedOneOf<RandomInput>({{55, move},
                                                {16, press},
                                                {19, wheel},
                                                {1, resizeView},
                                                {2, resizeWindow},
                                                {3, preset},
                                                {4, releaseAll}});
}

QString viewStateProblem()
{
    // Has to come first: comparisons with NaN are false, so a zoom_cad that is not a number would
    // slip past the lower bound below.
    const QStringList nonFinite = nonFiniteViewState();
    if (!nonFinite.isEmpty()) {
        return QStringLiteral("not finite: %1").arg(nonFinite.join(QStringLiteral(", ")));
    }
    if (zoom_cad < zoomStep) {
        return QStringLiteral("zoom_cad %1 fell below one zoom step").arg(zoom_cad);
    }
    // The reset view, 500 units either side, has a width of 1000 and so a zoom_cad of 500. Panning
    // may shift left against right, but their sum must stay.
    const double width = zoom_cad_left + zoom_cad_right;
    if (!closeTo(zoom_cad, width / 2)) {
        return QStringLiteral("zoom_cad %1 is not half of left + right %2")
            .arg(zoom_cad)
            .arg(width);
    }
    // With left + right at 1000 and a ratio of 2, top + bottom must come to 500.
    const double height = zoom_cad_top + zoom_cad_bottom;
    if (!closeTo(height, width / screen_pixel_ratio)) {
        return QStringLiteral("top + bottom %1 is not (left + right) / ratio %2")
            .arg(height)
            .arg(width / screen_pixel_ratio);
    }
    if (gl_rotate_y != 0) {
        return QStringLiteral("gl_rotate_y %1: nothing but a preset sets it, to 0")
            .arg(gl_rotate_y);
    }
    return QString();
}

RandomInputDriver::RandomInputDriver(ViewportFixture &fixture)
    : fixture(fixture), lastSize(fixture.view()->size())
{
    // The count starts where the view stands; from here on only the
    // wheel's travel and the resizes move it. A gesture's end leaves the
    // viewport no travel from earlier runs.
    zoomLevel = int(std::lround(zoom_cad / zoomStep));
    // The event carries no travel, so it takes no zoom step and the level just read stays right.
    opengl *view = fixture.view();
    sendWheel(view, QPointF(view->width() / 2.0, view->height() / 2.0), QPoint(), Qt::NoButton,
              Qt::ScrollEnd);
}

RandomInputDriver::~RandomInputDriver()
{
    // Sends real events for buttons still down, so the fixture's view must outlive the driver.
    releaseAll();
}

int RandomInputDriver::picks() const
{
    return pickCount;
}

int RandomInputDriver::resizes() const
{
    return resizeCount;
}

void RandomInputDriver::send(QEvent::Type type, const QPointF &position, Qt::MouseButton button)
{
    // The event reports held as its button state, so callers update held first: as in Qt's own
    // events, a press includes its button and a release no longer does.
    sendMouse(fixture.view(), type, position, button, held);
}

void RandomInputDriver::releaseAll()
{
    for (Qt::MouseButton button : allButtons) {
        if (held & button) {
            // Cleared before sending, so with left and right down the left release still reports
            // right, and the right release reports none.
            held &= ~button;
            send(QEvent::MouseButtonRelease, QPointF(), button);
        }
    }
}

QString RandomInputDriver::apply(const RandomInput &input)
{
    opengl *view = fixture.view();
    // Taken from the size before this input acts. A fraction of 0.5 in a width of 800 gives 400;
    // in a width of 0 any fraction gives 0.
    const QPointF position(input.where.x() * view->width(), input.where.y() * view->height());
    int picksMade = 0;
    QStringList zoomLogs;
    switch (input.kind) {
    case RandomInput::Move:
        send(QEvent::MouseMove, position, Qt::NoButton);
        break;
    case RandomInput::Button:
        if (held & input.button) {
            held &= ~input.button;
            send(QEvent::MouseButtonRelease, position, input.button);
        } else {
            held |= input.button;
            send(QEvent::MouseButtonPress, position, input.button);
            // Judged after the button has joined held, so a pick is predicted for left alone: left
            // pressed while right is down predicts none.
            picksMade = held == Qt::LeftButton ? 1 : 0;
        }
        break;
    case RandomInput::DoubleClick:
        // Plays the press, release, double-click press and release of a real double click, with
        // held following along and ending as it began. A button already down cannot be pressed
        // again, so then nothing is sent.
        if (!(held & input.button)) {
            const Qt::MouseButtons before = held;
            held = before | input.button;
            send(QEvent::MouseButtonPress, position, input.button);
            held = before;
            send(QEvent::MouseButtonRelease, position, input.button);
            held = before | input.button;
            send(QEvent::MouseButtonDblClick, position, input.button);
            held = before;
            send(QEvent::MouseButtonRelease, position, input.button);
            // A left double click picks twice.
            picksMade = before == Qt::NoButton && input.button == Qt::LeftButton ? 2 : 0;
        }
        break;
    case RandomInput::Wheel: {
        sendWheel(view, position, input.angleDelta, held, input.phase);
        // Has to run before checkAfter(), which clears the messages the steps are counted from and
        // compares them with the zoomLogs filled here.
        const QString problem = takeWheelSteps(input, zoomLogs);
        if (!problem.isEmpty()) {
            return problem;
        }
        break;
    }
    case RandomInput::ResizeView:
        // Counts the request, even one for the size the viewport already has. Whether a reset is
        // due is left to checkAfter(), which compares the sizes themselves.
        ++resizeCount;
        view->resize(input.size);
        break;
    case RandomInput::ResizeWindow:
        ++resizeCount;
        fixture.window()->resize(input.size);
        break;
    case RandomInput::Preset: {
        auto *action = fixture.window()->findChild<QAction *>(
            input.preset3d ? QStringLiteral("action_view_3d") : QStringLiteral("action_view_top"));
        action->trigger();
        // Checked, it has applied its angles; unchecked, it left them alone.
        const bool applied = action->isChecked();
        // In the order x, y, z, and compared without tolerance: an applied preset must leave
        // exactly these numbers.
        const QList<double> expected =
            input.preset3d ? QList<double>{-70, 0, 30} : QList<double>{0, 0, 0};
        if (applied && QList<double>{gl_rotate_x, gl_rotate_y, gl_rotate_z} != expected) {
            return QStringLiteral("the preset left the angles at %1, %2, %3")
                .arg(gl_rotate_x)
                .arg(gl_rotate_y)
                .arg(gl_rotate_z);
        }
        break;
    }
    case RandomInput::ReleaseAll:
        releaseAll();
        break;
    }
    pickCount += picksMade;

    // The drag keeps the grabbed point under the cursor.
    if (input.kind == RandomInput::Move && held == Qt::MiddleButton && !view->size().isEmpty()) {
        const double horizontal = zoom_cad_left + zoom_cad_right;
        const double vertical = zoom_cad_top + zoom_cad_bottom;
        // The whole pixel the program counts, halves rounded up: Qt 6's
        // toPoint() rounds negative halves away from zero.
        const QPointF cursor(std::floor(position.x() + 0.5), std::floor(position.y() + 0.5));
        // Maps the pixel back to drawing units: at x 600 of 800, with 1000 units across and 500 of
        // them left of the origin, this gives 250. The vertical line flips y first, because widget
        // rows count downwards.
        const double cadX = cursor.x() / screen_pixel_widht * horizontal - zoom_cad_left;
        const double cadY =
            (screen_pixel_height - cursor.y()) / screen_pixel_height * vertical - zoom_cad_bottom;
        // Rounding grows with the extents the values are computed from.
        const double slack =
            1e-9 * std::max({1.0, std::abs(zoom_cad_left), std::abs(zoom_cad_right),
                             std::abs(zoom_cad_top), std::abs(zoom_cad_bottom)});
        // The snapshot is the grabbed point, so the cursor must still map to it. With extents of
        // 500 the slack is 5e-7.
        if (std::abs(cadX - snapshot_cad_mousepos_x) > slack ||
            std::abs(cadY - snapshot_cad_mousepos_y) > slack) {
            return QStringLiteral("the drag moved the grabbed point (%1, %2) to (%3, %4)")
                .arg(snapshot_cad_mousepos_x)
                .arg(snapshot_cad_mousepos_y)
                .arg(cadX)
                .arg(cadY);
        }
    }
    return checkAfter(input, picksMade, zoomLogs);
}

// Counts the steps the viewport logged for this event, checks them against the travel since the
// wheel last turned, and moves zoomLevel along. It reads the messages without clearing them, so
// checkAfter() must have cleared those of the previous input.
QString RandomInputDriver::takeWheelSteps(const RandomInput &wheel, QStringList &zoomLogs)
{
    const int delta = dominantDelta(wheel.angleDelta);
    const int direction = (delta > 0) - (delta < 0);
    // A turn starts a new run; an event without travel neither turns nor
    // ends one.
    if (direction != 0 && direction != runDirection) {
        runDirection = direction;
        runTravel = 0;
        runSteps = 0;
    }
    runTravel += std::abs(delta);

    // Never more steps than the run's whole notches, never fewer than the
    // event's own, unless the closest zoom stops them.
    const int steps = int(messages.debugMessages().filter(zoomLog()).size());
    // Four events of 36 bring the travel to 144, which allows one step, though none of them must
    // take it. A following 240 makes 384, three notches less the one taken, so exactly two steps.
    // Without travel both bounds are 0.
    const int atMost = direction == 0 ? 0 : int(runTravel / notch) - runSteps;
    // A negative delta lowers the level, which stops at 1: from level 3, -2400 need take just 2 of
    // its 20 steps. Travel refused there stays in runTravel, so the upper bound is loose
    // afterwards and viewStateProblem() catches a step too far.
    const int atLeast =
        direction < 0 ? std::min(std::abs(delta) / notch, zoomLevel - 1) : std::abs(delta) / notch;
    if (steps > atMost || steps < atLeast) {
        return QStringLiteral(
                   "the wheel's %1 took %2 steps, where %3 since it turned allow %4 to %5")
            .arg(delta)
            .arg(steps)
            .arg(runTravel)
            .arg(atLeast)
            .arg(atMost);
    }
    runSteps += steps;
    // Each step is one zoom step the wheel's way, each logged on its own.
    for (int step = 0; step < steps; ++step) {
        // From level 20 a step of -1 gives 19 and the expected line "zoom_cad :  475".
        zoomLevel += direction;
        zoomLogs << QStringLiteral("zoom_cad :  ") + QString::number(zoomLevel * zoomStep, 'g', 6);
    }
    // A gesture's end leaves nothing for the next one.
    if (wheel.phase == Qt::ScrollEnd) {
        // Comes after the counting, because the ending event's own travel still belongs to its
        // run.
        runDirection = 0;
        runTravel = 0;
        runSteps = 0;
    }
    return QString();
}

QString RandomInputDriver::checkAfter(const RandomInput &input, int picksMade,
                                      const QStringList &zoomLogs)
{
    // A viewport that changed to a size with area has been reset.
    const QSize size = fixture.view()->size();
    if (size != lastSize) {
        lastSize = size;
        // Without area the level stands, and wheel steps sent there still count. A reset is due
        // once a size with area follows, even the earlier one, as in 800 x 600, 0 x 600, 800 x
        // 600.
        if (!size.isEmpty()) {
            zoomLevel = resetZoomLevel;
            const QStringList notReset = differencesFromResetView(size);
            if (!notReset.isEmpty()) {
                return QStringLiteral("after a resize to %1 x %2: %3")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(notReset.join(QStringLiteral(", ")));
            }
        }
    }

    const QString stateProblem = viewStateProblem();
    if (!stateProblem.isEmpty()) {
        return stateProblem;
    }
    // Exact comparison works because whole multiples of 25 have no rounding in a double.
    if (zoom_cad != zoomLevel * zoomStep) {
        return QStringLiteral("zoom_cad is %1, but the wheel's signs give %2")
            .arg(zoom_cad)
            .arg(zoomLevel * zoomStep);
    }

    // The zoom's log lines, and besides them only the picks' records.
    const QStringList debug = messages.debugMessages();
    const QStringList warnings = messages.nonDebugMessages();
    // Both lists are copied before this, and the next input starts with no messages, which
    // takeWheelSteps() relies on for its count.
    messages.clear();
    if (!warnings.isEmpty()) {
        return QStringLiteral("messages above debug level: ") + warnings.join(QLatin1Char('\n'));
    }
    const QStringList logged = debug.filter(zoomLog());
    // Compares text, number and order, so an input other than a wheel event, which expects no
    // lines, fails on any zoom line.
    if (logged != zoomLogs) {
        return QStringLiteral("logged \"%1\", expected \"%2\"")
            .arg(logged.join(QLatin1Char('|')), zoomLogs.join(QLatin1Char('|')));
    }
    QStringList records;
    for (const QString &message : debug) {
        // Whatever is not a zoom line goes to the report as a supposed hit record, so a stray
        // debug message shows up among its problems.
        if (!zoomLog().match(message).hasMatch()) {
            records << message;
        }
    }

    // One count line per pick, each for at most the scene's five records;
    // a viewport without area may have nothing to pick from.
    const bool exact = !lastSize.isEmpty();
    const PickReport report(output.takeWritten(), records,
                            exact ? picksMade : PickReport::anyNumberOfPicks);
    // True for an empty list, so inputs without picks pass here.
    const bool countsInScene = std::all_of(report.counts.begin(), report.counts.end(),
                                           [](int count) { return count >= 0 && count <= 5; });
    // Without area the report accepts any number of count lines, so the comparison with picksMade
    // is what still catches a pick too many.
    if (!report.problems.isEmpty() || report.counts.size() > picksMade || !countsInScene) {
        return QStringLiteral("%1 picks wrote \"%2\" (%3) after %4")
            .arg(picksMade)
            .arg(QString::fromLatin1(report.written), report.problems.join(QStringLiteral("; ")),
                 describe(input));
    }
    return QString();
}

QString RandomInputDriver::settle()
{
    // Asks for a repaint even if no input changed anything, so that there is a frame to wait for.
    fixture.view()->update();
    // A viewport without area draws nothing; there the events alone settle.
    if (fixture.view()->size().isEmpty()) {
        QCoreApplication::processEvents();
    } else if (!fixture.waitForFrame()) {
        return QStringLiteral("no frame drawn at %1 x %2")
            .arg(fixture.view()->width())
            .arg(fixture.view()->height());
    }
    // Stands for an input that picks and zooms nothing. A size that changed while events were
    // processed is noticed here, with the reset it calls for, and so is output written during
    // drawing.
    const QString problem = checkAfter(RandomInput(), 0, {});
    if (!problem.isEmpty()) {
        return problem;
    }
    // Read last, so that errors raised while drawing the frame are included.
    const QStringList errors = fixture.glErrors();
    return errors.isEmpty() ? QString()
                            : QStringLiteral("GL errors ") + errors.join(QLatin1Char(' '));
}
