// The shipped program with a console reader that stops reading early, as in
// `quelmar-cad-cam | head -n 1`: the window stays, navigation and picking go
// on with their output dropped, and closing the window still ends cleanly.
#include "programfixture.h"
#include "testtimeout.h"
#include "xdotool.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class tst_ConsoleReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programOutlivesItsReader_data();
    void programOutlivesItsReader();
};

void tst_ConsoleReader::initTestCase()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
}

void tst_ConsoleReader::programOutlivesItsReader_data()
{
    QTest::addColumn<QProcess::ProcessChannel>("piped");
    // What the steps after the reader has gone leave on the other channel.
    QTest::addColumn<QByteArray>("keptLine");
    QTest::addColumn<int>("keptLines");

    // Two picks in empty space print their counts, the three zoom steps log.
    QTest::newRow("standard output") << QProcess::StandardOutput << QByteArray("zoom_cad :  ") << 3;
    QTest::newRow("standard error") << QProcess::StandardError << QByteArray("0 hits\n") << 2;
}

void tst_ConsoleReader::programOutlivesItsReader()
{
    QFETCH(QProcess::ProcessChannel, piped);
    QFETCH(QByteArray, keptLine);
    QFETCH(int, keptLines);

    // The reader takes one line through a named pipe and exits.
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString console = directory.filePath(QStringLiteral("console"));
    QCOMPARE(mkfifo(QFile::encodeName(console).constData(), 0600), 0);
    QProcess reader;
    reader.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("1"), console});
    QVERIFY(reader.waitForStarted());

    ProgramFixture program;
    if (piped == QProcess::StandardOutput) {
        program.process().setStandardOutputFile(console);
    } else {
        program.process().setStandardErrorFile(console);
    }
    QVERIFY2(program.start(), qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForFirstFrame(), qPrintable(program.error()));
    // On the right edge of square 2 in the top view at the reset zoom, far
    // enough from its ends for any tool bar height; and empty space below.
    const QPoint onEdge(907, 340);
    const QPoint emptySpace(program.geometry().width() / 4, program.geometry().height() - 100);

    // This pick hits, so reports no "0 hits"; its first line reaches the
    // reader, which then goes away.
    QVERIFY(program.click(onEdge, 1));
    QVERIFY2(reader.waitForFinished(testTimeout(20000)), "the reader did not end");
    QVERIFY2(!reader.readAllStandardOutput().isEmpty(), "nothing reached the reader");

    // Every write on the piped channel fails from here on.
    QVERIFY(program.click(emptySpace, 1));
    QVERIFY(program.click(emptySpace, 4));
    QVERIFY(program.click(emptySpace, 5));
    QVERIFY(program.click(emptySpace, 1));
    QVERIFY(program.click(emptySpace, 4));
    const auto keptCount = [&] {
        return (piped == QProcess::StandardOutput ? program.errors() : program.output())
            .count(keptLine);
    };
    const bool settled = program.waitUntil([&] { return keptCount() >= keptLines; });
    QVERIFY2(program.process().state() == QProcess::Running,
             qPrintable(QStringLiteral("the program ended, exit code %1 (%2)")
                            .arg(program.process().exitCode())
                            .arg(program.process().exitStatus() == QProcess::CrashExit
                                     ? "killed by a signal"
                                     : "exited")));
    QVERIFY2(settled, (program.errors() + program.output()).constData());
    QCOMPARE(keptCount(), keptLines);

    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForExit(0), qPrintable(program.error()));
    // Nothing more on the kept channel after the steps above.
    QCOMPARE(keptCount(), keptLines);
}

QTEST_GUILESS_MAIN(tst_ConsoleReader)
#include "tst_consolereader.moc"
