// The shipped program started with a console stream closed, as
// `quelmar-cad-cam >&-` does: what it would write there is dropped, and the
// window keeps repainting, answering input and closing with status 0. Were
// the display connection to take the closed number, the first line written
// there would go into it and freeze the window for good.
#include "programfixture.h"
#include "testtimeout.h"
#include "xdotool.h"

#include <QProcess>
#include <QTest>

namespace {

// What the X server shows of the window, as xwd dumps it.
QByteArray windowPicture(const QByteArray &window)
{
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"),
              {QStringLiteral("-silent"), QStringLiteral("-id"), QString::fromLatin1(window)});
    return xwd.waitForFinished(testTimeout(30000)) && xwd.exitCode() == 0
               ? xwd.readAllStandardOutput()
               : QByteArray();
}

} // namespace

class tst_ClosedStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programWorksWithAStreamClosed_data();
    void programWorksWithAStreamClosed();
};

void tst_ClosedStreams::initTestCase()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
}

void tst_ClosedStreams::programWorksWithAStreamClosed_data()
{
    // The shell's redirection that closes the stream before the program runs.
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("runtimeDirectory");
    // The button whose line shows on a stream left open, the line, and the
    // stream; the other button writes to the closed one, if either does.
    QTest::addColumn<int>("seenButton");
    QTest::addColumn<QByteArray>("seenLine");
    QTest::addColumn<QProcess::ProcessChannel>("seenOn");
    QTest::addColumn<int>("droppedButton");

    // A left click on empty space prints a count; a wheel step away logs.
    QTest::newRow("standard output")
        << ">&-" << true << 4 << QByteArray("zoom_cad :  ") << QProcess::StandardError << 1;
    QTest::newRow("standard error")
        << "2>&-" << true << 1 << QByteArray("0 hits\n") << QProcess::StandardOutput << 4;
    // The toolkit's warning about the missing folder is written at start-up.
    QTest::newRow("standard error, no runtime folder")
        << "2>&-" << false << 1 << QByteArray("0 hits\n") << QProcess::StandardOutput << 4;
    QTest::newRow("standard input")
        << "<&-" << true << 1 << QByteArray("0 hits\n") << QProcess::StandardOutput << 4;
}

void tst_ClosedStreams::programWorksWithAStreamClosed()
{
    QFETCH(QString, closing);
    QFETCH(bool, runtimeDirectory);
    QFETCH(int, seenButton);
    QFETCH(QByteArray, seenLine);
    QFETCH(QProcess::ProcessChannel, seenOn);
    QFETCH(int, droppedButton);

    ProgramFixture program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!runtimeDirectory) {
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    program.process().setProcessEnvironment(environment);
    QVERIFY2(program.startRedirected(closing), qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForFirstFrame(), qPrintable(program.error()));
    // Well inside the viewport, in the empty lower left quarter of the view.
    const QPoint emptySpace(program.geometry().width() / 4, program.geometry().height() * 4 / 5);

    const auto seenLines = [&] {
        return (seenOn == QProcess::StandardOutput ? program.output() : program.errors())
            .count(seenLine);
    };
    QVERIFY(program.click(emptySpace, seenButton));
    QVERIFY2(program.waitUntil([&] { return seenLines() == 1; }), "the viewport never answered");

    // A line to the closed stream, then the window must go on as before:
    // answer the next click, and show what the wheel step changed.
    const QByteArray before = windowPicture(program.window());
    QVERIFY(!before.isEmpty());
    QVERIFY(program.click(emptySpace, droppedButton));
    QVERIFY(program.click(emptySpace, seenButton));
    QVERIFY2(program.waitUntil([&] { return seenLines() == 2; }),
             "no answer after a line went to the closed stream");
    QVERIFY2(program.waitUntil([&] { return windowPicture(program.window()) != before; }),
             "the window did not repaint after the wheel step");

    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForExit(0), qPrintable(program.error()));
}

QTEST_GUILESS_MAIN(tst_ClosedStreams)
#include "tst_closedstreams.moc"
