#include "wheelsteps.h"

#include <QWheelEvent>

#include <cstdlib>

namespace {

// One classic notch: 15 degrees in eighths.
constexpr int notch = 120;

} // namespace

int WheelSteps::take(const QWheelEvent &event)
{
    const QPoint angle = event.angleDelta();
    const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    // Turning back starts afresh: what was left over belongs to the other way.
    if ((delta > 0 && travel < 0) || (delta < 0 && travel > 0)) {
        travel = 0;
    }
    travel += delta;
    const long long notches = travel / notch;
    travel -= notches * notch;
    // A gesture that ends short of a notch, a resting finger's twitch say,
    // leaves nothing for the next one.
    if (event.phase() == Qt::ScrollEnd) {
        travel = 0;
    }
    return int(notches);
}
