// The wheel's travel as whole zoom steps. A classic wheel sends one event of
// 120 (eighths of a degree) per notch; high-resolution wheels and touchpads
// send a notch in smaller pieces, and a busy X connection may merge several
// notches into one event. Counting travel rather than events gives every one
// of them one step per notch.
#ifndef WHEELSTEPS_H
#define WHEELSTEPS_H

class QWheelEvent;

class WheelSteps
{
public:
    // The whole notches this event completes, positive away from the user.
    // The larger axis decides, so a horizontal scroll counts like a vertical
    // one of its sign.
    int take(const QWheelEvent &event);

private:
    // Travel towards the next notch, in the direction of the last movement.
    long long travel = 0;
};

#endif // WHEELSTEPS_H
