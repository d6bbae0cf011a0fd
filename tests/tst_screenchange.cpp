// The shipped program's window moved to a screen of another device pixel
// ratio, as a user drags it between a laptop's panel and a monitor: under a
// headless sway of the test's own with two outputs, at scales 1 and 2, on a
// driver whose limit a preloaded library chooses, the window's largest size
// follows the new screen's ratio, so that in device pixels it stays within
// the driver's limit there and may use all of it. Moved to the denser
// screen, a window past the new limit shrinks by itself, with nothing else
// resized: no later resize works the limit out again.
#include "preload.h"
#include "swaysession.h"
#include "testtimeout.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

const QString windowTitle = QStringLiteral("Quelmar Cad Cam");
// Each output's size in logical pixels, whatever its scale: room for the
// window at its own size.
const QSize outputSize(1920, 1200);
// The driver's limit in device pixels: 1000 x 700 logical pixels at scale 1,
// 500 x 350 at scale 2, both smaller than the window at its own size.
const QSize deviceLimit(1000, 700);
// More than the limit leaves at either scale, and well inside an output.
const QSize askedFor(1200, 800);

QString outputAt(int scale)
{
    return QStringLiteral("HEADLESS-%1").arg(scale);
}

// The window as an output shows it, in that output's device pixels: all that
// differs from the output's own background in its corner. The window lies
// well inside, and its edges are its frame's margins, never black.
QRect drawnWindow(const QImage &shot)
{
    if (shot.isNull()) {
        return QRect();
    }
    const QRgb background = shot.pixel(0, 0);
    QRect drawn;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (line[x] != background) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    return drawn;
}

} // namespace

class tst_ScreenChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowLimitFollowsTheScreensRatio_data();
    void windowLimitFollowsTheScreensRatio();

private:
    bool command(const QString &line);

    std::unique_ptr<SwaySession> session;
};

void tst_ScreenChange::initTestCase()
{
    const QString missing = SwaySession::missingTools();
    if (!missing.isEmpty()) {
        QSKIP(qPrintable("needs sway (scripts/install-deps.sh test), " + missing));
    }
}

bool tst_ScreenChange::command(const QString &line)
{
    return !session->run(QStringLiteral("swaymsg"), {line}).isNull();
}

void tst_ScreenChange::windowLimitFollowsTheScreensRatio_data()
{
    QTest::addColumn<int>("fromScale");
    QTest::addColumn<int>("toScale");
    // Whether the window is asked for more room on the new screen; a window
    // that is not must reach the limit there by the move alone.
    QTest::addColumn<bool>("askedAfterTheMove");

    // Moved to the denser screen the window shrinks to stay within the
    // limit, by itself; moved back it may grow again, when asked to.
    QTest::newRow("scale 1 to scale 2, nothing asked after the move") << 1 << 2 << false;
    QTest::newRow("scale 2 to scale 1, more room asked") << 2 << 1 << true;
}

void tst_ScreenChange::windowLimitFollowsTheScreensRatio()
{
    QFETCH(int, fromScale);
    QFETCH(int, toScale);
    QFETCH(bool, askedAfterTheMove);

    // HEADLESS-1 at scale 1, and HEADLESS-2 at scale 2 to its right.
    session = std::make_unique<SwaySession>();
    QVERIFY2(session->start(outputSize, 1, windowTitle), qPrintable(session->error()));
    QVERIFY(command(QStringLiteral("create_output")));
    QVERIFY(command(QStringLiteral("output %1 resolution %2x%3 position %4 0 scale 2")
                        .arg(outputAt(2))
                        .arg(outputSize.width() * 2)
                        .arg(outputSize.height() * 2)
                        .arg(outputSize.width())));
    // New windows open on the focused output.
    QVERIFY(command(QStringLiteral("focus output %1").arg(outputAt(fromScale))));

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList limited{
        QStringLiteral("LD_PRELOAD=") +
            preloadAfterTheBuilds(session->readableCopy(QStringLiteral(GLLIMITS_LIBRARY))),
        QStringLiteral("QUELMAR_GL_LIMITS=viewport=%1x%2")
            .arg(deviceLimit.width())
            .arg(deviceLimit.height())};
    QVERIFY2(session->startProgram(program, limited), qPrintable(program.errorString()));
    const qint64 pid = program.processId();

    // The window at the limit of the screen it opened on, asked for more
    // room than the limit leaves it, again and again: the move reaches the
    // window before its new ratio does. Whatever room it is given, the window
    // draws itself no larger than it may, and at every scale that is the
    // limit in device pixels.
    int asked = 0;
    const auto stopsAtTheLimit = [&](int scale, bool askForRoom) {
        QRect drawn;
        const bool stopped = QTest::qWaitFor(
            [&] {
                drawn = drawnWindow(
                    session->screenshot(outputAt(scale)).convertToFormat(QImage::Format_RGB32));
                const bool settled =
                    drawn.size() == deviceLimit || program.state() != QProcess::Running;
                if (settled || !askForRoom) {
                    return settled;
                }
                // Another size than the last, which the compositor passes on;
                // centred, the window lies on one screen alone, whose ratio
                // is the window's.
                asked = 1 - asked;
                command(QStringLiteral("[pid=%1] resize set %2 %3, move position center")
                            .arg(pid)
                            .arg(askedFor.width() + asked)
                            .arg(askedFor.height() + asked));
                return false;
            },
            testTimeout(20000));
        return stopped && drawn.size() == deviceLimit
                   ? QString()
                   : QStringLiteral("at scale %1 the window is %2 x %3 device pixels, not %4 x %5")
                         .arg(scale)
                         .arg(drawn.width())
                         .arg(drawn.height())
                         .arg(deviceLimit.width())
                         .arg(deviceLimit.height());
    };
    const QString before = stopsAtTheLimit(fromScale, true);
    QVERIFY2(before.isEmpty(), qPrintable(before));

    QVERIFY(command(
        QStringLiteral("[pid=%1] move container to output %2").arg(pid).arg(outputAt(toScale))));
    const QString after = stopsAtTheLimit(toScale, askedAfterTheMove);
    QVERIFY2(after.isEmpty(), qPrintable(after));

    // Closed by the compositor, the program ends by itself.
    QVERIFY(command(QStringLiteral("[pid=%1] kill").arg(pid)));
    QVERIFY2(program.waitForFinished(testTimeout(20000)), "closing did not end the program");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_ScreenChange)
#include "tst_screenchange.moc"
