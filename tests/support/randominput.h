// Random user input on the main window's viewport: the one generator the
// property and the stress test share, the driver that delivers it through
// the viewport fixture, and the checks both make after every event.
#ifndef RANDOMINPUT_H
#define RANDOMINPUT_H

#include "messagecapture.h"
#include "stdoutcapture.h"

#include <QEvent>
#include <QPointF>
#include <QSize>
#include <QString>

#include <rapidcheck.h>

#include <ostream>

class ViewportFixture;

struct RandomInput
{
    enum Kind {
        Move,
        // Presses the button if it is not held, releases it if it is.
        Button,
        // Press, release, double click, release, as Qt delivers them.
        DoubleClick,
        Wheel,
        // The viewport alone, or the whole main window.
        ResizeView,
        ResizeWindow,
        Preset,
        ReleaseAll,
    };

    Kind kind = Move;
    // Where, in fractions of the viewport's size: inside from 0 to 1, and
    // beyond its edges too, where a held button keeps the events coming.
    QPointF where;
    Qt::MouseButton button = Qt::NoButton;
    QPoint angleDelta;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    QSize size;
    bool preset3d = false;
};

void showValue(const RandomInput &input, std::ostream &os);
QString describe(const RandomInput &input);

// Weighted roughly as a hand moves: mostly moves, then the wheel and buttons.
rc::Gen<RandomInput> genRandomInput();

// Empty while the view state keeps its invariants; otherwise what is wrong.
QString viewStateProblem();

class RandomInputDriver
{
public:
    // Captures the console while it lives; the viewport must be shown.
    explicit RandomInputDriver(ViewportFixture &fixture);
    ~RandomInputDriver();
    RandomInputDriver(const RandomInputDriver &) = delete;
    RandomInputDriver &operator=(const RandomInputDriver &) = delete;

    // Sends the input, then returns what is wrong, or an empty string: the
    // view state's invariants, the zoom moved by the wheel alone and its
    // way, the pan anchor under the cursor, the presets' angles, one
    // well-formed report per pick, one log line per zoom step and no
    // warnings. It starts the wheel's run afresh, with the end of a scroll
    // gesture.
    QString apply(const RandomInput &input);
    // Waits for a frame to be drawn, if the viewport has area, then checks
    // as apply() does and reports any GL error the frame left.
    QString settle();
    // Releases every held button, so the next press starts a fresh gesture.
    void releaseAll();

    int picks() const;
    int resizes() const;

private:
    QString checkAfter(const RandomInput &input, int picksMade, const QStringList &zoomLogs);
    // The steps the wheel event logged, checked against its travel without
    // counting it as the viewport does: the exact counts are tst_navigation's
    // rows. Fills in the log lines the steps must have written.
    QString takeWheelSteps(const RandomInput &wheel, QStringList &zoomLogs);
    void send(QEvent::Type type, const QPointF &position, Qt::MouseButton button);

    ViewportFixture &fixture;
    MessageCapture messages;
    StdoutCapture output;
    Qt::MouseButtons held;
    // The zoom in steps of 25, moved only by the wheel's steps and resizes.
    int zoomLevel = 0;
    // The wheel's run: its direction (1 away from the user), its travel and
    // the steps it took since it last turned or a gesture ended. A run can
    // take one step per whole notch of its travel and no more.
    int runDirection = 0;
    long long runTravel = 0;
    int runSteps = 0;
    QSize lastSize;
    int pickCount = 0;
    int resizeCount = 0;
};

#endif // RANDOMINPUT_H
