// The wheel's zoom as users' devices give it: the shipped program under
// headless sway, natively and through sway's XWayland, scrolled through the
// compositor by a virtual pointer as a classic wheel, a high-resolution
// wheel and a touchpad scroll, counting the zoom steps each gesture logs.
#include "swaysession.h"
#include "testtimeout.h"
#include "virtualpointer.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(SwaySession::Platform)

namespace {

using Axis = VirtualPointer::Axis;

const QString windowTitle = QStringLiteral("Quelmar Cad Cam");
const QSize outputSize(1920, 1200);

QByteArrayList repeated(const QByteArrayList &commands, int times)
{
    QByteArrayList all;
    for (int time = 0; time < times; ++time) {
        all += commands;
    }
    return all;
}

// The virtual pointer's frames for a gesture, away from the user (out) or
// towards the user (in). Wayland's axes grow down and right.
QByteArrayList wheelNotches(int notches, int direction, Axis axis = Axis::Vertical)
{
    return {VirtualPointer::wheel(axis, -15.0 * notches * direction, -notches * direction)};
}

// A high-resolution wheel's notch: eight pieces, the last completing it.
QByteArrayList highResolutionNotch(int direction)
{
    const auto piece = [direction](int notches) {
        return VirtualPointer::wheel(Axis::Vertical, -1.875 * direction, notches);
    };
    return repeated({piece(0)}, 7) + QByteArrayList{piece(-direction)};
}

// A touchpad's scroll: frames of 3, then the fingers lift.
QByteArrayList touchpad(int frames, double value, int direction)
{
    return repeated({VirtualPointer::finger(Axis::Vertical, -value * direction)}, frames) +
           QByteArrayList{VirtualPointer::lift(Axis::Vertical)};
}

// Whether the screen shows the origin marker's green X axis near the centre
// of the window, as the viewport draws it at start-up.
bool showsOriginMarker(const QImage &screen, const QRect &window)
{
    const QRect box = QRect(window.center() - QPoint(100, 100), QSize(200, 200)) & screen.rect();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (screen.pixel(x, y) == qRgb(0, 255, 0)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class tst_WheelGestures : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void oneStepPerNotch_data();
    void oneStepPerNotch();

private:
    // A session with the program's window under the pointer, kept from row
    // to row of one platform.
    bool startSession(SwaySession::Platform platform);
    void stopSession();
    // Clicks, then returns what the program wrote up to its answer.
    bool clickAndRead(QByteArray &written);

    std::unique_ptr<SwaySession> session;
    SwaySession::Platform sessionPlatform = SwaySession::Platform::Wayland;
    // Whether the session came up with the window under the pointer.
    bool sessionReady = false;
    QProcess program;
    std::unique_ptr<VirtualPointer> pointer;
    QByteArray output;
    // The zoom the last step logged, if any did.
    double lastZoom = qQNaN();
};

void tst_WheelGestures::cleanupTestCase()
{
    stopSession();
}

void tst_WheelGestures::stopSession()
{
    pointer.reset();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    session.reset();
    sessionReady = false;
    output.clear();
    lastZoom = qQNaN();
}

bool tst_WheelGestures::clickAndRead(QByteArray &written)
{
    if (!pointer->click()) {
        return false;
    }
    // The program's console in one stream, in the order it wrote: every
    // line the wheel logged comes before the click's count.
    const QRegularExpression count(QStringLiteral("(^|\n)-?\\d+ hits\n"));
    const bool answered = QTest::qWaitFor(
        [&] {
            output += program.readAll();
            return count.match(QString::fromLatin1(output)).hasMatch() ||
                   program.state() != QProcess::Running;
        },
        testTimeout(10000));
    const QRegularExpressionMatch match = count.match(QString::fromLatin1(output));
    if (!answered || !match.hasMatch()) {
        return false;
    }
    written = output.left(match.capturedEnd());
    output.remove(0, match.capturedEnd());
    return true;
}

bool tst_WheelGestures::startSession(SwaySession::Platform platform)
{
    if (session && sessionPlatform == platform) {
        return sessionReady && program.state() == QProcess::Running;
    }
    stopSession();
    session = std::make_unique<SwaySession>();
    sessionPlatform = platform;
    if (!session->start(outputSize, 1, windowTitle, platform)) {
        qWarning("%s", qPrintable(session->error()));
        return false;
    }
    // The pointer first, as on a desktop, where the mouse is there before
    // the program starts.
    pointer = std::make_unique<VirtualPointer>();
    if (!pointer->start(*session) || !session->waitForPointer(platform)) {
        qWarning("the compositor never took the virtual pointer");
        return false;
    }
    program.setProcessChannelMode(QProcess::MergedChannels);
    if (!session->startProgram(program, {}, platform)) {
        qWarning("the program did not start");
        return false;
    }
    QRect window;
    const bool shown = QTest::qWaitFor(
        [&] {
            window = session->windowOf(program.processId());
            return !window.isEmpty() || program.state() != QProcess::Running;
        },
        testTimeout(20000));
    if (!shown || window.isEmpty()) {
        qWarning("the window did not show: %s", program.readAll().constData());
        return false;
    }
    const QString shell = session->shellOf(program.processId());
    if (shell != (platform == SwaySession::Platform::XWayland ? "xwayland" : "xdg_shell")) {
        qWarning("the window came through %s", qPrintable(shell));
        return false;
    }
    // Sway 1.10 (Debian 13) shows the window before its first frame, and a
    // click that comes before the frame reaches nobody: wait for the origin
    // marker at the window's centre.
    const bool drawn = QTest::qWaitFor(
        [&] { return showsOriginMarker(session->screenshot(), window); }, testTimeout(20000));
    if (!drawn) {
        qWarning("the window never showed the origin marker");
        return false;
    }
    // Left of every object, inside the viewport.
    const QPoint inside = window.topLeft() + QPoint(window.width() / 8, window.height() / 2);
    // The first click answered: the window has the pointer and has drawn.
    QByteArray written;
    if (!pointer->moveTo(inside, outputSize) || !clickAndRead(written)) {
        qWarning("the program did not answer a click: %s", output.constData());
        return false;
    }
    sessionReady = true;
    return true;
}

void tst_WheelGestures::oneStepPerNotch_data()
{
    QTest::addColumn<SwaySession::Platform>("platform");
    QTest::addColumn<QByteArrayList>("gesture");
    QTest::addColumn<int>("direction"); // away from the user (out) or towards
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");

    // Each row turns the other way than the one before, so none starts with
    // travel left over from the one before.
    for (const SwaySession::Platform platform :
         {SwaySession::Platform::Wayland, SwaySession::Platform::XWayland}) {
        const char *name = platform == SwaySession::Platform::Wayland ? "Wayland" : "XWayland";
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", name, what) << platform;
        };
        const bool x11 = platform == SwaySession::Platform::XWayland;
        row("classic notch away") << wheelNotches(1, 1) << 1 << 1 << 1;
        row("classic notch towards") << wheelNotches(1, -1) << -1 << 1 << 1;
        row("two notches in one event") << wheelNotches(2, 1) << 1 << 2 << 2;
        row("horizontal notch") << wheelNotches(1, -1, Axis::Horizontal) << -1 << 1 << 1;
        // 7 x 23 + 120 on Wayland; 7 x 22 + 120 through X, a little more when
        // the pieces arrive merged.
        row("high-resolution notch") << highResolutionNotch(1) << 1 << 2 << 2;
        // Merged by X into fewer events when the program is busy, the
        // travel kept.
        row("fast spin of eight notches") << repeated(wheelNotches(1, -1), 8) << -1 << 8 << 8;
        // Ten frames of 36: 360 on Wayland. X has no gestures, and the
        // toolkit rounds each event's travel down, whose number depends on
        // how many X merged: 358 to 360.
        row("touchpad swipe") << touchpad(10, 3, 1) << 1 << (x11 ? 2 : 3) << 3;
        row("touchpad twitch") << touchpad(1, 0.5, -1) << -1 << 0 << 0;
    }
}

void tst_WheelGestures::oneStepPerNotch()
{
    QFETCH(SwaySession::Platform, platform);
    QFETCH(QByteArrayList, gesture);
    QFETCH(int, direction);
    QFETCH(int, fewest);
    QFETCH(int, most);

    const QString missing = SwaySession::missingTools(platform);
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(
            "needs sway, grim, Xwayland and xdpyinfo (scripts/install-deps.sh test), " + missing));
    }
    QVERIFY(startSession(platform));

    QVERIFY2(pointer->send(gesture), "the virtual pointer failed");
    QByteArray written;
    QVERIFY2(clickAndRead(written), output.constData());

    // One line per step, with the zoom it reached.
    const QRegularExpression zoomLine(QStringLiteral("^zoom_cad :  (\\S+)$"));
    QList<double> zooms;
    for (const QByteArray &line : written.split('\n')) {
        const QRegularExpressionMatch match = zoomLine.match(QString::fromLatin1(line));
        if (match.hasMatch()) {
            zooms << match.captured(1).toDouble();
        }
    }
    // Each step 25 in the gesture's direction, from where the last left off.
    zooms.prepend(lastZoom);
    lastZoom = zooms.last();
    const int steps = int(zooms.size()) - 1;
    QVERIFY2(steps >= fewest && steps <= most,
             qPrintable(QStringLiteral("%1 steps, not %2 to %3: %4")
                            .arg(steps)
                            .arg(fewest)
                            .arg(most)
                            .arg(QString::fromLatin1(written))));
    for (int step = qIsNaN(zooms.first()) ? 2 : 1; step < zooms.size(); ++step) {
        QCOMPARE(zooms.at(step) - zooms.at(step - 1), 25.0 * direction);
    }
}

QTEST_GUILESS_MAIN(tst_WheelGestures)
#include "tst_wheelgestures.moc"
