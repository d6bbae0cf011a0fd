/*
 * Drives a separate client process through its standard streams. The static builders only make a
 * line of text; send() writes such lines and reads one answer for each, so start() must have
 * succeeded first.
 */
#include "virtualpointer.h"

#include "swaysession.h"
#include "testtimeout.h"

#include <QTest>

namespace {

QByteArray axisName(VirtualPointer::Axis axis)
{
    return axis == VirtualPointer::Axis::Vertical ? "vertical" : "horizontal";
}

} // namespace

VirtualPointer::VirtualPointer() = default;

VirtualPointer::~VirtualPointer()
{
    if (client.state() != QProcess::NotRunning) {
        client.kill();
        client.waitForFinished();
    }
}

bool VirtualPointer::start(const SwaySession &session)
{
    // Passed on to the test's own standard error, so diagnostics never mix with the answers send()
    // reads.
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    session.startClient(client, QStringLiteral(VIRTUALPOINTER_EXECUTABLE));
    return client.waitForStarted(testTimeout(30000));
}

QByteArray VirtualPointer::wheel(Axis axis, double value, int notches)
{
    // For example, wheel(Axis::Vertical, 15, 1) gives "wheel vertical 15 1".
    return "wheel " + axisName(axis) + ' ' + QByteArray::number(value) + ' ' +
           QByteArray::number(notches);
}

QByteArray VirtualPointer::finger(Axis axis, double value)
{
    return "finger " + axisName(axis) + ' ' + QByteArray::number(value);
}

QByteArray VirtualPointer::lift(Axis axis)
{
    return "stop " + axisName(axis);
}

bool VirtualPointer::send(const QByteArrayList &frames)
{
    // Every frame is written before any answer is read: three frames make three lines and await
    // three answers.
    client.write(frames.join('\n') + '\n');
    for (int answer = 0; answer < frames.size(); ++answer) {
        // The time limit starts anew for each answer; any line but "ok" fails at once.
        if (!QTest::qWaitFor([this] { return client.canReadLine(); }, testTimeout(10000)) ||
            client.readLine() != "ok\n") {
            return false;
        }
    }
    return true;
}

bool VirtualPointer::moveTo(const QPoint &position, const QSize &layout)
{
    return send({"move " + QByteArray::number(position.x()) + ' ' +
                 QByteArray::number(position.y()) + ' ' + QByteArray::number(layout.width()) + ' ' +
                 QByteArray::number(layout.height())});
}

bool VirtualPointer::click()
{
    return send({"click"});
}
