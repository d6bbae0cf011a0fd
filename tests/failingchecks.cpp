// Checks that fail on purpose, for tst_failurereport to read the log of:
// what a failure leaves in the log while the fixtures are at work.
#include "framesonfailure.h"
#include "stdoutcapture.h"
#include "testmain.h"

#include <QTest>

#include <cstdio>

namespace {

QImage filled(const QSize &size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class tst_FailingChecks : public QObject
{
    Q_OBJECT

private slots:
    void failsAtTheEndOfCapture();
    void failsBeforeOutputIsTaken();
    void failsWithFramesKept();
    void passesWithFrameKept();
};

// The capture is still in place when the function returns.
void tst_FailingChecks::failsAtTheEndOfCapture()
{
    StdoutCapture output;
    std::printf("1 hits\n");
    std::fflush(stdout);
    QCOMPARE(output.takeWritten(), QByteArray("2 hits\n"));
}

// A helper's failure returns from the helper alone; the test then takes
// what was written, the failure's message with it.
void tst_FailingChecks::failsBeforeOutputIsTaken()
{
    StdoutCapture output;
    [] { QFAIL("failed inside a helper"); }();
    output.takeWritten();
}

void tst_FailingChecks::failsWithFramesKept()
{
    FramesOnFailure frames;
    frames.keep(filled(QSize(4, 3), Qt::red), QStringLiteral("red"));
    frames.keep(filled(QSize(2, 5), Qt::blue));
    QFAIL("failed with two frames kept");
}

void tst_FailingChecks::passesWithFrameKept()
{
    FramesOnFailure frames;
    frames.keep(filled(QSize(3, 3), Qt::green));
}

QUELMAR_TEST_MAIN(tst_FailingChecks)
#include "failingchecks.moc"
