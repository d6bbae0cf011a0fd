// The shipped program with a console reader that stops reading early, as in
// `quelmar-cad-cam | head -n 1`: the window stays, navigation and picking go
// on with their output dropped, and closing the window still ends cleanly.
#include "windowclose.h"
#include "xdotool.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

class tst_ConsoleReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void programOutlivesItsReader_data();
    void programOutlivesItsReader();

private:
    // Fresh for every row: a process keeps its channel redirections.
    std::unique_ptr<QProcess> program;
    std::unique_ptr<QProcess> reader;
};

void tst_ConsoleReader::initTestCase()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
}

void tst_ConsoleReader::init()
{
    program = std::make_unique<QProcess>();
    reader = std::make_unique<QProcess>();
}

void tst_ConsoleReader::cleanup()
{
    for (QProcess *process : {program.get(), reader.get()}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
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
    reader->start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("1"), console});
    QVERIFY(reader->waitForStarted());

    if (piped == QProcess::StandardOutput) {
        program->setStandardOutputFile(console);
        program->setReadChannel(QProcess::StandardError);
    } else {
        program->setStandardErrorFile(console);
        program->setReadChannel(QProcess::StandardOutput);
    }
    program->start(QStringLiteral(QUELMAR_EXECUTABLE), QStringList());
    QVERIFY2(program->waitForStarted(), qPrintable(program->errorString()));

    const QRect window = windowGeometry(mainWindowOf(program->processId()));
    QVERIFY2(window.isValid(), "the main window did not show");
    // On the right edge of square 2 in the top view at the reset zoom, far
    // enough from its ends for any tool bar height; and empty space below.
    const QPoint onEdge = window.topLeft() + QPoint(907, 340);
    const QPoint emptySpace = window.topLeft() + QPoint(window.width() / 4, window.height() - 100);

    // The first frame may still be on its way: pick until a line reaches the
    // reader, which then goes away. These picks hit, so report no "0 hits".
    for (int attempt = 0; attempt < 10 && reader->state() != QProcess::NotRunning; ++attempt) {
        QVERIFY(clickAt(onEdge, 1));
        reader->waitForFinished(2000);
    }
    QCOMPARE(reader->state(), QProcess::NotRunning);
    QVERIFY2(!reader->readAllStandardOutput().isEmpty(), "nothing reached the reader");

    // Every write on the piped channel fails from here on.
    QVERIFY(clickAt(emptySpace, 1));
    QVERIFY(clickAt(emptySpace, 4));
    QVERIFY(clickAt(emptySpace, 5));
    QVERIFY(clickAt(emptySpace, 1));
    QVERIFY(clickAt(emptySpace, 4));
    QByteArray kept;
    const auto keptCount = [&] {
        kept += program->readAll();
        return kept.count(keptLine);
    };
    const bool settled = QTest::qWaitFor(
        [&] { return keptCount() >= keptLines || program->state() == QProcess::NotRunning; },
        10000);
    QVERIFY2(program->state() == QProcess::Running,
             qPrintable(QStringLiteral("the program ended, exit code %1 (%2)")
                            .arg(program->exitCode())
                            .arg(program->exitStatus() == QProcess::CrashExit ? "killed by a signal"
                                                                              : "exited")));
    QVERIFY2(settled, kept.constData());
    QCOMPARE(keptCount(), keptLines);

    QVERIFY(closeWindowOf(*program, QStringLiteral(CLOSEWINDOW_EXECUTABLE)));
    QVERIFY(program->waitForFinished(20000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_ConsoleReader)
#include "tst_consolereader.moc"
