// A long run of random pointer input, resizes and view presets on the real
// main window. Reproducible: the seed is printed and QUELMAR_STRESS_SEED
// replays a run.
#include "inputevents.h"
#include "mainwindow.h"
#include "messagecapture.h"
#include "opengl.h"
#include "stdoutcapture.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QAction>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int eventCount = 100000;
// Often enough to interleave frames with every kind of input, rarely enough
// to keep the sanitizer build within CI time.
constexpr int eventsPerRepaint = 97;
constexpr int eventsPerGrab = 1009;
constexpr quint32 defaultSeed = 20261222;

const Qt::MouseButton allButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton,
                                      Qt::BackButton, Qt::ForwardButton};

quint32 chosenSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("QUELMAR_STRESS_SEED").toUInt(&ok);
    return ok ? seed : defaultSeed;
}

bool closeEnough(double a, double b)
{
    const double scale = std::max({1.0, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= 1e-9 * scale;
}

// Empty while the view state is sound, otherwise what is wrong with it.
QString viewStateProblem()
{
    const QStringList nonFinite = nonFiniteViewState();
    if (!nonFinite.isEmpty()) {
        return QStringLiteral("not finite: %1").arg(nonFinite.join(QStringLiteral(", ")));
    }
    if (zoom_cad < 25) {
        return QStringLiteral("zoom_cad %1 fell below one zoom step").arg(zoom_cad);
    }
    const double width = zoom_cad_left + zoom_cad_right;
    if (!closeEnough(zoom_cad, width / 2)) {
        return QStringLiteral("zoom_cad %1 is not half of left + right %2")
            .arg(zoom_cad)
            .arg(width);
    }
    const double height = zoom_cad_top + zoom_cad_bottom;
    if (!closeEnough(height, width / screen_pixel_ratio)) {
        return QStringLiteral("top + bottom %1 is not (left + right) / ratio %2")
            .arg(height)
            .arg(width / screen_pixel_ratio);
    }
    return QString();
}

} // namespace

class tst_Stress : public QObject
{
    Q_OBJECT

private slots:
    void randomInputKeepsViewSound();
};

void tst_Stress::randomInputKeepsViewSound()
{
    const quint32 seed = chosenSeed();
    std::printf("stress seed %u (set QUELMAR_STRESS_SEED to replay)\n", seed);
    std::fflush(stdout);
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    ViewportFixture fixture(ViewportFixture::Host::InMainWindow);
    QVERIFY(fixture.show());
    MainWindow &window = *fixture.window();
    opengl *view = fixture.view();
    auto *view3d = window.findChild<QAction *>(QStringLiteral("action_view_3d"));
    auto *viewTop = window.findChild<QAction *>(QStringLiteral("action_view_top"));
    QVERIFY(view3d && viewTop);

    MessageCapture messages;
    const QRegularExpression countLine(QStringLiteral("^(-?\\d+) hits\\n$"));
    Qt::MouseButtons held;
    int picks = 0;
    int grabs = 0;
    int resizes = 0;

    for (int index = 0; index < eventCount; ++index) {
        const QString where = QStringLiteral("seed %1, event %2: ").arg(seed).arg(index);
        const QSize size = view->size();
        // Mostly inside the viewport, now and then beyond its edges, and
        // between whole pixels.
        const QPointF position(between(-60, size.width() + 60) + between(0, 3) / 4.0,
                               between(-60, size.height() + 60) + between(0, 3) / 4.0);
        const int kind = between(0, 99);

        if (kind < 55) {
            sendMouse(view, QEvent::MouseMove, position, Qt::NoButton, held);
        } else if (kind < 68) {
            const Qt::MouseButton button = allButtons[between(0, 4)];
            if (held & button) {
                held &= ~button;
                sendMouse(view, QEvent::MouseButtonRelease, position, button, held);
            } else {
                held |= button;
                if (held == Qt::LeftButton) {
                    messages.clear();
                    QByteArray written;
                    {
                        StdoutCapture output;
                        sendMouse(view, QEvent::MouseButtonPress, position, button, held);
                        written = output.takeWritten();
                    }
                    ++picks;
                    const QRegularExpressionMatch count =
                        countLine.match(QString::fromLatin1(written));
                    QVERIFY2(count.hasMatch(), qPrintable(where + QString::fromLatin1(written)));
                    const int hits = count.captured(1).toInt();
                    QVERIFY2(hits >= 0 && hits <= 5, qPrintable(where + count.captured(0)));
                    const int levels =
                        messages.debugMessages().filter(QRegularExpression("^ Level : ")).size();
                    QVERIFY2(
                        levels == hits,
                        qPrintable(where +
                                   QStringLiteral("%1 records for %2 hits").arg(levels).arg(hits)));
                } else {
                    sendMouse(view, QEvent::MouseButtonPress, position, button, held);
                }
            }
        } else if (kind < 71) {
            // A double click of a button not yet held: press, release,
            // double click, release, as Qt delivers it.
            const Qt::MouseButton button = allButtons[between(0, 4)];
            if (!(held & button)) {
                QByteArray written;
                {
                    StdoutCapture output; // a left double click picks twice
                    sendMouse(view, QEvent::MouseButtonPress, position, button, held | button);
                    sendMouse(view, QEvent::MouseButtonRelease, position, button, held);
                    sendMouse(view, QEvent::MouseButtonDblClick, position, button, held | button);
                    sendMouse(view, QEvent::MouseButtonRelease, position, button, held);
                    written = output.takeWritten();
                }
                // Two count lines for a left button, none for the others.
                const QRegularExpression twoCounts(
                    QStringLiteral("^([0-5]) hits\\n([0-5]) hits\\n$"));
                const QRegularExpressionMatch counts =
                    twoCounts.match(QString::fromLatin1(written));
                QVERIFY2(held == Qt::NoButton && button == Qt::LeftButton ? counts.hasMatch()
                                                                          : written.isEmpty(),
                         qPrintable(where + QString::fromLatin1(written)));
            }
        } else if (kind < 90) {
            static const QPoint deltas[] = {{0, 120},   {0, -120}, {0, 0},   {120, 0},
                                            {-120, 0},  {0, 15},   {0, -15}, {0, 2400},
                                            {0, -2400}, {30, -90}, {-90, 30}};
            sendWheel(view, position, deltas[between(0, int(std::size(deltas)) - 1)], held);
        } else if (kind < 93) {
            ++resizes;
            if (chance(30)) {
                // The viewport alone vanishes, or gets a sliver of a size.
                const int width = chance(50) ? 0 : between(0, 3);
                const int height = chance(50) ? 0 : between(0, 3);
                view->resize(width, height);
            } else {
                window.resize(between(1, 1600), between(1, 1000));
            }
        } else if (kind < 96) {
            (chance(50) ? view3d : viewTop)->trigger();
        } else {
            // Nothing held any more: the next press starts a fresh gesture.
            for (Qt::MouseButton button : allButtons) {
                if (held & button) {
                    held &= ~button;
                    sendMouse(view, QEvent::MouseButtonRelease, position, button, held);
                }
            }
        }

        const QString problem = viewStateProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(where + problem));

        if (index % eventsPerRepaint == 0) {
            view->update();
            QCoreApplication::processEvents();
            const QStringList glErrors = fixture.glErrors();
            QVERIFY2(glErrors.isEmpty(), qPrintable(where + glErrors.join(u' ')));
            QStringList warnings = messages.allMessages();
            for (const QString &debug : messages.debugMessages()) {
                warnings.removeOne(debug);
            }
            QVERIFY2(warnings.isEmpty(), qPrintable(where + warnings.join(u'\n')));
            messages.clear();
        }
        if (index % eventsPerGrab == 0 && !view->size().isEmpty()) {
            const QImage frame = view->grabFramebuffer();
            ++grabs;
            QVERIFY2(frame.size() == view->size() * view->devicePixelRatioF(),
                     qPrintable(where + QStringLiteral("frame of the wrong size")));
        }
    }

    const QStringList glErrors = fixture.glErrors();
    QVERIFY2(glErrors.isEmpty(), qPrintable(glErrors.join(u' ')));
    std::printf("stress: %d events, %d picks, %d resizes, %d grabbed frames\n", eventCount, picks,
                resizes, grabs);
    std::fflush(stdout);
}

QUELMAR_TEST_MAIN(tst_Stress)
#include "tst_stress.moc"
