// Random pointer input on the real viewport never breaks the view state.
#include "messagecapture.h"
#include "opengl.h"
#include "stdoutcapture.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QTest>

#include <rapidcheck.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace {

struct InputEvent
{
    enum Kind { Move, Press, Release, Wheel };

    Kind kind = Move;
    QPoint position;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    QPoint angleDelta;
};

void showValue(const InputEvent &event, std::ostream &os)
{
    static const char *const kinds[] = {"move", "press", "release", "wheel"};
    os << kinds[event.kind] << " at (" << event.position.x() << ", " << event.position.y()
       << ") button " << int(event.button) << " buttons " << int(event.buttons) << " delta ("
       << event.angleDelta.x() << ", " << event.angleDelta.y() << ")";
}

Qt::MouseButtons buttonSet(int bits)
{
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, bits & 1);
    buttons.setFlag(Qt::RightButton, bits & 2);
    buttons.setFlag(Qt::MiddleButton, bits & 4);
    return buttons;
}

rc::Gen<InputEvent> genInputEvent()
{
    // Well outside the widget too: a held button keeps the events coming.
    const auto position =
        rc::gen::construct<QPoint>(rc::gen::inRange(-1500, 3500), rc::gen::inRange(-1000, 2500));
    const auto buttons = rc::gen::map(rc::gen::inRange(0, 8), buttonSet);
    const auto button = rc::gen::element(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton);
    const auto wheelAxis = rc::gen::inRange(-480, 481);

    return rc::gen::oneOf(
        rc::gen::map(rc::gen::pair(position, buttons),
                     [](const std::pair<QPoint, Qt::MouseButtons> &move) {
                         InputEvent event;
                         event.kind = InputEvent::Move;
                         event.position = move.first;
                         event.buttons = move.second;
                         return event;
                     }),
        rc::gen::map(rc::gen::tuple(position, button, buttons),
                     [](const std::tuple<QPoint, Qt::MouseButton, Qt::MouseButtons> &press) {
                         InputEvent event;
                         event.kind = InputEvent::Press;
                         event.position = std::get<0>(press);
                         event.button = std::get<1>(press);
                         event.buttons = std::get<2>(press) | std::get<1>(press);
                         return event;
                     }),
        rc::gen::map(rc::gen::tuple(position, button, buttons),
                     [](const std::tuple<QPoint, Qt::MouseButton, Qt::MouseButtons> &release) {
                         InputEvent event;
                         event.kind = InputEvent::Release;
                         event.position = std::get<0>(release);
                         event.button = std::get<1>(release);
                         event.buttons = std::get<2>(release) & ~std::get<1>(release);
                         return event;
                     }),
        // Zero, tiny and horizontal deltas included.
        rc::gen::map(rc::gen::pair(wheelAxis, wheelAxis), [](const std::pair<int, int> &delta) {
            InputEvent event;
            event.kind = InputEvent::Wheel;
            event.angleDelta = QPoint(delta.first, delta.second);
            return event;
        }));
}

// Equal up to rounding in values of the given magnitude.
bool nearlyEqual(double a, double b, double magnitude)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, magnitude);
}

} // namespace

class tst_NavigationProperty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomInputKeepsViewStateConsistent();

private:
    std::unique_ptr<ViewportFixture> fixture;
};

void tst_NavigationProperty::initTestCase()
{
    fixture = std::make_unique<ViewportFixture>();
    QVERIFY(fixture->show());
}

void tst_NavigationProperty::randomInputKeepsViewStateConsistent()
{
    opengl *view = fixture->view();
    MessageCapture messages;
    StdoutCapture output; // left presses pick and print

    const bool passed = rc::check("random input keeps the view state consistent", [&] {
        const int width = *rc::gen::inRange(40, 1800);
        const int height = *rc::gen::inRange(40, 1100);
        view->resize(width, height);
        RC_ASSERT(screen_pixel_widht == double(width));
        RC_ASSERT(screen_pixel_height == double(height));
        RC_ASSERT(zoom_cad == 500.0);
        output.takeWritten();
        messages.clear();

        const auto events = *rc::gen::container<std::vector<InputEvent>>(genInputEvent());
        double expectedZoom = 500;
        int zoomSteps = 0;
        int picks = 0;
        for (const InputEvent &event : events) {
            const QPointF position(event.position);
            switch (event.kind) {
            case InputEvent::Move:
                fixture->move(position, event.buttons);
                break;
            case InputEvent::Press:
                fixture->press(position, event.button, event.buttons);
                picks += event.buttons == Qt::LeftButton ? 1 : 0;
                break;
            case InputEvent::Release:
                fixture->release(position, event.button, event.buttons);
                break;
            case InputEvent::Wheel: {
                const QPoint delta = event.angleDelta;
                const int sign = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
                if (sign > 0) {
                    expectedZoom += 25;
                    ++zoomSteps;
                } else if (sign < 0 && expectedZoom >= 50) {
                    expectedZoom -= 25;
                    ++zoomSteps;
                }
                fixture->wheel(delta, position);
                break;
            }
            }

            RC_ASSERT(nonFiniteViewState().isEmpty());
            RC_ASSERT(zoom_cad == expectedZoom);
            RC_ASSERT(zoom_cad >= 25.0);
            const double magnitude = std::max({std::abs(zoom_cad_left), std::abs(zoom_cad_right),
                                               std::abs(zoom_cad_top), std::abs(zoom_cad_bottom)});
            const double horizontal = zoom_cad_left + zoom_cad_right;
            RC_ASSERT(nearlyEqual(zoom_cad, horizontal / 2, magnitude));
            RC_ASSERT(nearlyEqual(zoom_cad_top + zoom_cad_bottom, horizontal / screen_pixel_ratio,
                                  magnitude));
            RC_ASSERT(gl_rotate_y == 0.0);
            if (event.kind == InputEvent::Move && event.buttons == Qt::MiddleButton) {
                // The drag keeps the anchor under the cursor.
                const double cadX =
                    event.position.x() / screen_pixel_widht * horizontal - zoom_cad_left;
                const double cadY = (screen_pixel_height - event.position.y()) /
                                        screen_pixel_height * (zoom_cad_top + zoom_cad_bottom) -
                                    zoom_cad_bottom;
                RC_ASSERT(nearlyEqual(cadX, snapshot_cad_mousepos_x, magnitude));
                RC_ASSERT(nearlyEqual(cadY, snapshot_cad_mousepos_y, magnitude));
            }
        }

        const QList<QByteArray> lines = output.takeWritten().split('\n');
        const auto countLines = std::count_if(
            lines.begin(), lines.end(), [](const QByteArray &l) { return l.endsWith(" hits"); });
        RC_ASSERT(countLines == picks);
        const QStringList all = messages.allMessages();
        const auto zoomLines = std::count_if(
            all.begin(), all.end(), [](const QString &m) { return m.startsWith("zoom_cad :  "); });
        RC_ASSERT(zoomLines == zoomSteps);
    });
    QVERIFY(passed);
}

QUELMAR_TEST_MAIN(tst_NavigationProperty)
#include "tst_navigation_property.moc"
