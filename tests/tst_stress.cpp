// A long run of random pointer input, double clicks, resizes and view presets
// on the real main window, from the same generator and with the same checks
// as the property test, only a hundred thousand events at a time.
// Reproducible: the seed is printed and QUELMAR_STRESS_SEED replays a run.
#include "mainwindow.h"
#include "opengl.h"
#include "randominput.h"
#include "testmain.h"
#include "viewportfixture.h"

#include <QtTest>

#include <rapidcheck.h>

#include <cstdio>

namespace {

constexpr int eventCount = 100000;
// Often enough to interleave frames with every kind of input, rarely enough
// to keep the sanitizer build within CI time.
constexpr int eventsPerRepaint = 97;
constexpr int eventsPerGrab = 1009;
constexpr quint32 defaultSeed = 20261222;

quint32 chosenSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("QUELMAR_STRESS_SEED").toUInt(&ok);
    return ok ? seed : defaultSeed;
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

    ViewportFixture fixture(ViewportFixture::Host::InMainWindow);
    QVERIFY(fixture.show());
    opengl *view = fixture.view();

    const rc::Gen<RandomInput> generate = genRandomInput();
    rc::Random random(seed);
    int picks = 0;
    int resizes = 0;
    int grabs = 0;
    // Reported once the driver has given standard output back to QtTest.
    QString failure;
    {
        RandomInputDriver driver(fixture);
        for (int index = 0; index < eventCount && failure.isEmpty(); ++index) {
            const RandomInput input = generate(random.split()).value();
            const QString where =
                QStringLiteral("seed %1, event %2, %3: ").arg(seed).arg(index).arg(describe(input));
            QString problem = driver.apply(input);
            if (problem.isEmpty() && index % eventsPerRepaint == 0) {
                problem = driver.settle();
            }
            if (problem.isEmpty() && index % eventsPerGrab == 0 && !view->size().isEmpty()) {
                const QImage frame = view->grabFramebuffer();
                ++grabs;
                if (frame.size() != view->size() * view->devicePixelRatioF()) {
                    problem = QStringLiteral("frame of the wrong size");
                }
            }
            if (!problem.isEmpty()) {
                failure = where + problem;
            }
        }
        if (failure.isEmpty()) {
            failure = driver.settle();
        }
        picks = driver.picks();
        resizes = driver.resizes();
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    std::printf("stress: %d events, %d picks, %d resizes, %d grabbed frames\n", eventCount, picks,
                resizes, grabs);
    std::fflush(stdout);
}

QUELMAR_TEST_MAIN(tst_Stress)
#include "tst_stress.moc"
