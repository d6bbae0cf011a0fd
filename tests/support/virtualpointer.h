// A pointer device in a SwaySession, the compositor's own input as a user's
// mouse, wheel or touchpad gives it: ../virtualpointer.cpp, sent one frame a
// line. The device lives as long as the fixture, so a press and its release
// come from the same pointer.
#ifndef VIRTUALPOINTER_H
#define VIRTUALPOINTER_H

#include <QByteArray>
#include <QByteArrayList>
#include <QPoint>
#include <QProcess>
#include <QSize>

class SwaySession;

class VirtualPointer
{
public:
    // Wayland's axes grow down and right.
    enum class Axis { Vertical, Horizontal };

    VirtualPointer();
    // A pointer still running is killed.
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer &) = delete;
    VirtualPointer &operator=(const VirtualPointer &) = delete;

    // Starts the device in the session; false if its client did not start.
    // The compositor drops what it sends until it has taken the device:
    // SwaySession::waitForPointer() waits for that.
    bool start(const SwaySession &session);

    // Frames for send(): a wheel's scroll by value along the axis (positive
    // down or right) that completes that many notches (0 for a piece of a
    // high-resolution wheel's notch); a touchpad's scroll by value; the
    // touchpad's fingers lifting, which ends its scroll.
    static QByteArray wheel(Axis axis, double value, int notches);
    static QByteArray finger(Axis axis, double value);
    static QByteArray lift(Axis axis);

    // Sends the frames at once, as fast as a quick hand, and waits until the
    // compositor has taken each; false if it did not.
    bool send(const QByteArrayList &frames);
    // Moves to a position in the output layout, measured as if the layout
    // were that size (its device pixels, say).
    bool moveTo(const QPoint &position, const QSize &layout);
    // Presses and releases the left button.
    bool click();

private:
    QProcess client;
};

#endif // VIRTUALPOINTER_H
