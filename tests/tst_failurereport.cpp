// What a failing check leaves in the log: its message, even while standard
// output is captured, and the frames the test kept, written where it says.
#include "testmain.h"
#include "testtimeout.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Runs a separate program of failing checks once, in initTestCase, and keeps its output in log and
// its frames in framesDirectory. The other functions start no process and only read those two. One
// cuts a single function's failure out of the log, the other follows the frame paths printed there
// to the pictures on disk.
class tst_FailureReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failureReachesLogWhileOutputIsCaptured_data();
    void failureReachesLogWhileOutputIsCaptured();
    void keptFramesAreWrittenOnFailureOnly();

private:
    QTemporaryDir framesDirectory;
    QString log;
};

// One run of the failing checks serves every function here.
void tst_FailureReport::initTestCase()
{
    QVERIFY(framesDirectory.isValid());
    QProcess checks;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUELMAR_FAILED_FRAMES"), framesDirectory.path());
    checks.setProcessEnvironment(environment);
    // Standard output and standard error arrive as one stream, so readAll below finds a message
    // whichever of the two it went to.
    checks.setProcessChannelMode(QProcess::MergedChannels);
    checks.start(QStringLiteral(FAILINGCHECKS_EXECUTABLE),
                 {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(checks.waitForFinished(testTimeout(60000)));
    log = QString::fromLocal8Bit(checks.readAll());
    // A failure here, as in any initTestCase, keeps the other functions from running on a log that
    // is not the expected one.
    QVERIFY2(log.contains(QLatin1String("Totals: 3 passed, 3 failed")), qPrintable(log));
}

void tst_FailureReport::failureReachesLogWhileOutputIsCaptured_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("check failing while the capture is in place")
        << "failsAtTheEndOfCapture()"
        << QStringList{"Compared values are not the same", "Actual   (output.takeWritten())",
                       "\"1 hits\\n\"", "Loc: ["};
    QTest::newRow("check failing before the output is taken")
        << "failsBeforeOutputIsTaken()" << QStringList{"failed inside a helper", "Loc: ["};
}

void tst_FailureReport::failureReachesLogWhileOutputIsCaptured()
{
    QFETCH(QString, function);
    QFETCH(QStringList, lines);

    const QString failLine = QStringLiteral("FAIL!  : tst_FailingChecks::") + function;
    const int start = log.indexOf(failLine);
    QVERIFY2(start >= 0, qPrintable(log));
    // The failure's lines, up to the next function's result.
    const int end = log.indexOf(QRegularExpression(QStringLiteral("\n(PASS|FAIL!)")), start + 1);
    const QString report = log.mid(start, end < 0 ? -1 : end - start);
    for (const QString &line : lines) {
        QVERIFY2(report.contains(line), qPrintable(report));
    }
}

void tst_FailureReport::keptFramesAreWrittenOnFailureOnly()
{
    const QRegularExpression frameLine(QStringLiteral("   Frame  : (\\S+)\n"));
    QStringList paths;
    for (auto match = frameLine.globalMatch(log); match.hasNext();) {
        paths << match.next().captured(1);
    }
    // Checked before paths.at(0) and paths.at(1) are read below, which need both entries.
    QCOMPARE(paths.size(), 2);
    const QStringList written = QDir(framesDirectory.path()).entryList(QDir::Files, QDir::Name);
    // The whole listing is compared, so one further file fails too. It is sorted by name, which
    // puts frame-2 before red-1, while paths keeps the log's order with the red picture first.
    QCOMPARE(written, QStringList({"failingchecks-failsWithFramesKept-frame-2.png",
                                   "failingchecks-failsWithFramesKept-red-1.png"}));

    const QImage red(paths.at(0));
    QCOMPARE(red.size(), QSize(4, 3));
    // The far corner of a 4 x 3 picture, as coordinates count from 0.
    QCOMPARE(red.pixel(3, 2), qRgb(255, 0, 0));
    const QImage blue(paths.at(1));
    QCOMPARE(blue.size(), QSize(2, 5));
    QCOMPARE(blue.pixel(1, 4), qRgb(0, 0, 255));
}

QUELMAR_TEST_MAIN(tst_FailureReport)
#include "tst_failurereport.moc"
