// The tool bar's 3D and top view presets: the actions, how their check marks
// and the view rotations follow clicks, and the picture the 3D preset gives.
#include "framesonfailure.h"
#include "mainwindow.h"
#include "opengl.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QAction>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QToolBar>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Rotations = QList<double>;

// Angles in degrees, in the order X, Y, Z that rotations() and setRotations() also use. The
// entries must keep that order, since the tests compare whole lists.
const Rotations preset3d = {-70, 0, 30};
const Rotations presetTop = {0, 0, 0};

// The rotations as the program found them, before any window existed.
Rotations rotationsAtStart;

// Takes a copy of the three global angles, so a list saved before a step still holds the old
// values after it.
Rotations rotations()
{
    return {gl_rotate_x, gl_rotate_y, gl_rotate_z};
}

// Needs a list of three angles. An empty Rotations(), as some test rows hold, must not be passed,
// because at() requires a valid index.
void setRotations(const Rotations &angles)
{
    gl_rotate_x = angles.at(0);
    gl_rotate_y = angles.at(1);
    gl_rotate_z = angles.at(2);
}

// A right-button drag to the right and then upwards, far past the rotation
// threshold, so both the Z and the X rotation change.
void rightDrag(ViewportFixture &fixture)
{
    const QSize size = fixture.view()->size();
    const QPoint centre = fixture.view()->rect().center();
    fixture.move(centre);
    fixture.press(centre, Qt::RightButton, Qt::RightButton);
    const QPoint right = centre + QPoint(size.width() / 4, 0);
    // Repeating the move to one spot is deliberate: the view turns further with the events, not
    // only with the distance. In tst_picking.cpp, 45 such moves turn the drawing by 45 degrees.
    for (int i = 0; i < 5; ++i) {
        fixture.move(right, Qt::RightButton);
    }
    // Measured from the centre, not from the point on the right, so this second leg has no
    // sideways offset from where the button went down.
    const QPoint up = centre - QPoint(0, size.height() / 4);
    for (int i = 0; i < 3; ++i) {
        fixture.move(up, Qt::RightButton);
    }
    fixture.release(up, Qt::RightButton, Qt::NoButton);
}

// Direction, in degrees counter-clockwise from the screen's right, in which
// the pixels of one colour run away from the origin: the principal axis of
// the pixel set, pointed away from the origin. NaN when there are none.
double directionOfColour(const QImage &image, QPoint origin, QRgb colour)
{
    // Near the origin the axes overlap each other and the squares' edges.
    constexpr int innerRadius = 6;
    QVector<QPointF> points;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Each channel may be off by up to 60, so blended edge pixels still count. For pure
            // blue that accepts blue from 195 up, with red and green up to 60.
            if (qAbs(qRed(pixel) - qRed(colour)) > 60 ||
                qAbs(qGreen(pixel) - qGreen(colour)) > 60 ||
                qAbs(qBlue(pixel) - qBlue(colour)) > 60) {
                continue;
            }
            // Image rows count downwards, so y is flipped to make counter-clockwise angles
            // positive: a pixel 10 rows above the origin gets y = 10.
            const QPointF offset(x - origin.x(), origin.y() - y);
            // Compares squared lengths, which spares a square root. An offset of (6, 0) gives 36
            // and is dropped, (6, 1) gives 37 and is kept.
            if (QPointF::dotProduct(offset, offset) > innerRadius * innerRadius) {
                points << offset;
            }
        }
    }
    // A single point has no direction, so it is treated like none. The NaN then fails the caller's
    // tolerance check, as any comparison with NaN is false.
    if (points.size() < 2) {
        return std::nan("");
    }
    QPointF mean;
    for (const QPointF &point : points) {
        mean += point / points.size();
    }
    // Sums of squares and products about the mean. They are not divided by the number of points,
    // because only their ratio matters to the angle below.
    double xx = 0;
    double yy = 0;
    double xy = 0;
    for (const QPointF &point : points) {
        const QPointF d = point - mean;
        xx += d.x() * d.x();
        yy += d.y() * d.y();
        xy += d.x() * d.y();
    }
    // The principal axis of the scatter. For points along a rising 45 degree line xx equals yy and
    // xy is positive, so atan2 gives 90 degrees and half of that is 45. The result lies between
    // -90 and 90 degrees, so it names a line but not yet which way along it.
    double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    // A negative dot product with the mean says the angle points back towards the origin, so it is
    // turned by half a circle. An axis running up and to the left at 149.4 degrees first comes out
    // as -30.6 and is corrected here.
    if (std::cos(angle) * mean.x() + std::sin(angle) * mean.y() < 0) {
        angle += M_PI;
    }
    // Brings the angle back to between -180 and 180 degrees after the half turn: 270 becomes -90.
    angle = std::remainder(angle, 2 * M_PI);
    return angle * 180 / M_PI;
}

// Where the drawing lies wholly within the image: the offset at which every
// opaque pixel of the drawing is the image's pixel. (-1, -1) if none.
QPoint whereDrawn(const QImage &image, const QImage &drawing)
{
    // Tries the offsets row by row from the top left, including those where the drawing touches
    // the bottom or right border. A drawing larger than the image gets no offset at all and falls
    // through to (-1, -1).
    for (int top = 0; top + drawing.height() <= image.height(); ++top) {
        for (int left = 0; left + drawing.width() <= image.width(); ++left) {
            bool matches = true;
            for (int y = 0; matches && y < drawing.height(); ++y) {
                for (int x = 0; matches && x < drawing.width(); ++x) {
                    const QRgb pixel = drawing.pixel(x, y);
                    // Pixels that are not fully opaque are skipped, since on the button they are
                    // blended with whatever lies behind them. The mask leaves the alpha channel
                    // out of the comparison.
                    matches = qAlpha(pixel) != 255 ||
                              (image.pixel(left + x, top + y) & RGB_MASK) == (pixel & RGB_MASK);
                }
            }
            if (matches) {
                return QPoint(left, top);
            }
        }
    }
    return QPoint(-1, -1);
}

} // namespace

// Each test runs against a main window of its own, built in init() and dropped in cleanup(), so
// check marks start afresh. The view angles are globals that outlive the window, which is why
// init() sets them too.
class tst_Presets : public QObject
{
    Q_OBJECT

public:
    // The angles have to be saved this early, because init() overwrites them before each test
    // function.
    static void initMain()
    {
        rotationsAtStart = rotations();
    }

private slots:
    void init();
    void cleanup();

    void startsWithNeitherCheckedAndTopRotations();
    void actionsOfTheToolBar_data();
    void actionsOfTheToolBar();
    void iconsAreDrawnAtTheScreensResolution_data();
    void iconsAreDrawnAtTheScreensResolution();
    void clickSequences_data();
    void clickSequences();
    void clickingCheckedPresetAfterRightDrag_data();
    void clickingCheckedPresetAfterRightDrag();
    void otherPresetUncheckedBeforeAnglesWritten_data();
    void otherPresetUncheckedBeforeAnglesWritten();
    void presetsLeaveZoomAndPanAlone();
    void preset3dPicture();

private:
    QAction *action(const QString &name) const;

    // Holds the window under test. The three pointers below are obtained through it and must not
    // be used once it is reset.
    std::unique_ptr<ViewportFixture> fixture;
    MainWindow *window = nullptr;
    QToolBar *toolBar = nullptr;
    opengl *view = nullptr;
};

// Turns a short name into the action's object name, "3d" into action_view_3d, and searches the
// window's children at any depth. The result is null for an unknown name; init() checks both
// presets so that the tests can use it directly.
QAction *tst_Presets::action(const QString &name) const
{
    return window->findChild<QAction *>(QStringLiteral("action_view_") + name);
}

void tst_Presets::init()
{
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InMainWindow);
    window = fixture->window();
    view = fixture->view();
    toolBar = window->findChild<QToolBar *>(QStringLiteral("toolBar"));
    QVERIFY(toolBar);
    QVERIFY(view);
    QVERIFY(action(QStringLiteral("3d")));
    QVERIFY(action(QStringLiteral("top")));
    QVERIFY(fixture->show());
    // Undoes whatever angles the previous test left in the globals.
    setRotations(presetTop);
}

void tst_Presets::cleanup()
{
    fixture.reset();
    window = nullptr;
    toolBar = nullptr;
    view = nullptr;
}

void tst_Presets::startsWithNeitherCheckedAndTopRotations()
{
    // Checks the saved copy, as rotations() would only show what init() has just written.
    QCOMPARE(rotationsAtStart, presetTop);
    QVERIFY(!action(QStringLiteral("3d"))->isChecked());
    QVERIFY(!action(QStringLiteral("top"))->isChecked());
}

void tst_Presets::actionsOfTheToolBar_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<int>("position");

    QTest::newRow("3d") << "3d"
                        << "action_view_3d"
                        << "view_3d"
                        << "view 3d"
                        << ":/icons/3d.svg" << 0;
    QTest::newRow("top") << "top"
                         << "action_view_top"
                         << "view_top"
                         << "view top"
                         << ":/icons/top.svg" << 1;
}

void tst_Presets::actionsOfTheToolBar()
{
    QFETCH(QString, preset);
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, iconPath);
    QFETCH(int, position);

    // The one object of its name in the window, the window's own action.
    QAction *const presetAction = action(preset);
    QCOMPARE(presetAction->objectName(), objectName);
    // Searching for plain QObjects catches a namesake of any type, not just a second action.
    QCOMPARE(window->findChildren<QObject *>(objectName), QList<QObject *>{presetAction});
    QCOMPARE(presetAction->parent(), window);
    QVERIFY(presetAction->isCheckable());
    QVERIFY(!presetAction->isChecked());
    QCOMPARE(presetAction->text(), text);
    QCOMPARE(presetAction->toolTip(), toolTip);

    QVERIFY(!presetAction->icon().isNull());
    const QImage shown = presetAction->icon().pixmap(24).toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, QIcon(iconPath).pixmap(24).toImage());

    // The list would also count separators, so this rules out anything besides the two presets.
    QCOMPARE(toolBar->actions().size(), 2);
    QCOMPARE(toolBar->actions().at(position), presetAction);
    QVERIFY(toolBar->widgetForAction(presetAction));
}

void tst_Presets::iconsAreDrawnAtTheScreensResolution_data()
{
    // Shares the table of the test above; only its preset and iconPath columns are fetched here.
    actionsOfTheToolBar_data();
}

// At a device pixel ratio of 2, the button shows the drawing rendered at
// 48 screen pixels, as sharp as the screen allows, and not the 24-pixel
// rendering scaled up.
void tst_Presets::iconsAreDrawnAtTheScreensResolution()
{
    QFETCH(QString, preset);
    QFETCH(QString, iconPath);

    QWidget *button = toolBar->widgetForAction(action(preset));
    QVERIFY(button);
    const QImage shown = button->grab().toImage();
    // The icon's side in screen pixels: 24 at a device pixel ratio of 1, 48 at a ratio of 2.
    const int side = qRound(toolBar->iconSize().height() * button->devicePixelRatioF());
    QCOMPARE(toolBar->iconSize(), QSize(24, 24));

    QImage drawing(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, places the drawing leaves empty could
    // look opaque and spoil the match.
    drawing.fill(Qt::transparent);
    QPainter painter(&drawing);
    QSvgRenderer(iconPath).render(&painter);
    painter.end();

    const QPoint at = whereDrawn(shown, drawing.convertToFormat(QImage::Format_ARGB32));
    QVERIFY2(at != QPoint(-1, -1),
             qPrintable(QStringLiteral("the %1-pixel drawing is nowhere on the %2 x %3 button")
                            .arg(side)
                            .arg(shown.width())
                            .arg(shown.height())));
}

void tst_Presets::clickSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("checked3d");
    QTest::addColumn<bool>("checkedTop");
    QTest::addColumn<Rotations>("expected");

    // "click" steps press the tool bar button with the mouse; the others
    // trigger the action.
    QTest::newRow("3d") << QStringList{"3d"} << true << false << preset3d;
    QTest::newRow("top") << QStringList{"top"} << false << true << presetTop;
    QTest::newRow("3d then top") << QStringList{"3d", "top"} << false << true << presetTop;
    // A second trigger only takes the check mark away: neither preset is checked, yet the 3D
    // angles stay.
    QTest::newRow("3d twice") << QStringList{"3d", "3d"} << false << false << preset3d;
    QTest::newRow("top then 3d") << QStringList{"top", "3d"} << true << false << preset3d;
    QTest::newRow("top twice") << QStringList{"top", "top"} << false << false << presetTop;
    QTest::newRow("3d, top, 3d") << QStringList{"3d", "top", "3d"} << true << false << preset3d;
    QTest::newRow("3d twice, then top")
        << QStringList{"3d", "3d", "top"} << false << true << presetTop;
    QTest::newRow("click 3d then top")
        << QStringList{"click 3d", "click top"} << false << true << presetTop;
    QTest::newRow("click 3d twice")
        << QStringList{"click 3d", "click 3d"} << false << false << preset3d;
    QTest::newRow("click top then 3d")
        << QStringList{"click top", "click 3d"} << true << false << preset3d;
}

void tst_Presets::clickSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, checked3d);
    QFETCH(bool, checkedTop);
    QFETCH(Rotations, expected);

    // Angles neither preset uses, so every angle a preset leaves out shows.
    setRotations({12, 7, -40});
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("click "))) {
            // Drops the six characters of "click ", so "click 3d" looks up "3d".
            QWidget *button = toolBar->widgetForAction(action(step.mid(6)));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            action(step)->trigger();
        }
    }
    QCOMPARE(action(QStringLiteral("3d"))->isChecked(), checked3d);
    QCOMPARE(action(QStringLiteral("top"))->isChecked(), checkedTop);
    QCOMPARE(rotations(), expected);
}

void tst_Presets::clickingCheckedPresetAfterRightDrag_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<Rotations>("angles");

    QTest::newRow("3d") << "3d" << preset3d;
    QTest::newRow("top") << "top" << presetTop;
}

void tst_Presets::clickingCheckedPresetAfterRightDrag()
{
    QFETCH(QString, preset);
    QFETCH(Rotations, angles);

    QAction *const presetAction = action(preset);
    // The first of three triggers: this one checks the preset and writes its angles, the second
    // unchecks it and leaves the dragged angles alone, the third checks it and writes the angles
    // again.
    presetAction->trigger();
    QCOMPARE(rotations(), angles);

    rightDrag(*fixture);
    const Rotations dragged = rotations();
    QVERIFY2(dragged != angles, "the right drag did not rotate the view");
    // Dragging away from a preset's angles does not take its check mark off, so the next trigger
    // unchecks.
    QVERIFY(presetAction->isChecked());

    presetAction->trigger();
    QVERIFY(!presetAction->isChecked());
    QCOMPARE(rotations(), dragged);

    presetAction->trigger();
    QVERIFY(presetAction->isChecked());
    QCOMPARE(rotations(), angles);
}

void tst_Presets::otherPresetUncheckedBeforeAnglesWritten_data()
{
    QTest::addColumn<QString>("checkedFirst");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("uncheckSignals");
    QTest::addColumn<Rotations>("anglesWhenUnchecked");

    // The last column holds the angles of the preset being left, not of the one clicked. Seeing
    // them at the moment of unchecking proves that the new angles are written afterwards.
    QTest::newRow("3d checked, top clicked") << "3d"
                                             << "top"
                                             << "3d" << 1 << preset3d;
    QTest::newRow("top checked, 3d clicked") << "top"
                                             << "3d"
                                             << "top" << 1 << presetTop;
    // Unchecking an action that is not checked emits nothing.
    QTest::newRow("none checked, 3d clicked") << ""
                                              << "3d"
                                              << "top" << 0 << Rotations();
    QTest::newRow("none checked, top clicked") << ""
                                               << "top"
                                               << "3d" << 0 << Rotations();
}

void tst_Presets::otherPresetUncheckedBeforeAnglesWritten()
{
    QFETCH(QString, checkedFirst);
    QFETCH(QString, clicked);
    QFETCH(QString, other);
    QFETCH(int, uncheckSignals);
    QFETCH(Rotations, anglesWhenUnchecked);

    if (!checkedFirst.isEmpty()) {
        action(checkedFirst)->trigger();
    }

    QList<bool> states;
    QList<Rotations> anglesSeen;
    // Connected after the first preset is triggered, so that toggle is not recorded. The slot runs
    // within the signal, so rotations() gives the angles at that very moment. It refers to local
    // lists, so the action must not toggle after this function ends; cleanup() drops the window
    // next.
    connect(action(other), &QAction::toggled, this, [&](bool checked) {
        states << checked;
        anglesSeen << rotations();
    });
    QSignalSpy clickedToggled(action(clicked), &QAction::toggled);

    action(clicked)->trigger();

    // Has to precede first(), which needs a non-empty list: a failed comparison leaves the
    // function here.
    QCOMPARE(states.size(), uncheckSignals);
    if (uncheckSignals > 0) {
        QCOMPARE(states.first(), false);
        QCOMPARE(anglesSeen.first(), anglesWhenUnchecked);
    }
    QCOMPARE(clickedToggled.count(), 1);
    QCOMPARE(clickedToggled.first().first().toBool(), true);
    QVERIFY(!action(other)->isChecked());
}

void tst_Presets::presetsLeaveZoomAndPanAlone()
{
    // Zoomed and panned off the reset view.
    zoom_cad = 612.5;
    zoom_cad_left = 250.25;
    zoom_cad_right = 974.75;
    zoom_cad_top = 101.5;
    zoom_cad_bottom = 377.125;
    const ViewState before = viewStateVariables();

    // Only the angles may move.
    for (const QString &step : QStringList{"3d", "top", "top", "3d", "3d"}) {
        action(step)->trigger();
        // The pattern keeps the entries that do not begin with gl_rotate_. Comparing with the one
        // state saved before the loop also shows a drift that builds up over several steps.
        const QStringList changed =
            viewStateChanges(before, viewStateVariables())
                .filter(QRegularExpression(QStringLiteral("^(?!gl_rotate_)")));
        QCOMPARE(changed, QStringList());
    }
}

void tst_Presets::preset3dPicture()
{
    FramesOnFailure frames;
    action(QStringLiteral("3d"))->trigger();
    const QImage image = frames.keep(view->grabFramebuffer());
    QVERIFY(!image.isNull());
    // The extents are symmetric after the reset, so the origin is the centre.
    const QPoint origin(image.width() / 2, image.height() / 2);

    struct Axis
    {
        const char *name;
        QRgb colour;
        double degrees;
    };
    // Expected directions follow from turning by 30 degrees about Z, then -70 about X. The X axis
    // becomes (cos 30, sin 30 * cos 70) = (0.866, 0.171) on screen, at 11.2 degrees. The Y axis
    // becomes (-0.5, 0.296), which is 30.6 degrees above the left. The Z axis stays upright. A
    // change to preset3d needs new values here.
    const Axis axes[] = {{"Z (blue)", qRgb(0, 0, 255), 90},
                         {"X (green)", qRgb(0, 255, 0), 11.2},
                         {"Y (red)", qRgb(255, 0, 0), 180 - 30.6}};
    for (const Axis &axis : axes) {
        const double found = directionOfColour(image, origin, axis.colour);
        // A plain difference is enough, as none of the expected angles lies near 180 degrees,
        // where the found value would jump to -180.
        QVERIFY2(qAbs(found - axis.degrees) <= 3,
                 qPrintable(QStringLiteral("%1 axis at %2 degrees, expected %3")
                                .arg(QLatin1String(axis.name))
                                .arg(found)
                                .arg(axis.degrees)));
    }
}

QUELMAR_TEST_MAIN(tst_Presets)
#include "tst_presets.moc"
