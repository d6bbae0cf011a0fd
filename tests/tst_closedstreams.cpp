// The shipped program started with a console stream closed, as
// `quelmar-cad-cam >&-` does: what it would write there is dropped, and the
// window keeps repainting, answering input and closing with status 0. Were
// the display connection to take the closed number, the first line written
// there would go into it and freeze the window for good.
#include "windowclose.h"
#include "xdotool.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// What the X server shows of the window, as xwd dumps it.
QByteArray windowPicture(const QByteArray &window)
{
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"),
              {QStringLiteral("-silent"), QStringLiteral("-id"), QString::fromLatin1(window)});
    return xwd.waitForFinished(30000) && xwd.exitCode() == 0 ? xwd.readAllStandardOutput()
                                                             : QByteArray();
}

} // namespace

class tst_ClosedStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void programWorksWithAStreamClosed_data();
    void programWorksWithAStreamClosed();

private:
    // Fresh for every row: a process keeps its environment.
    std::unique_ptr<QProcess> program;
};

void tst_ClosedStreams::initTestCase()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
}

void tst_ClosedStreams::init()
{
    program = std::make_unique<QProcess>();
}

void tst_ClosedStreams::cleanup()
{
    if (program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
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

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!runtimeDirectory) {
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    program->setProcessEnvironment(environment);
    program->setReadChannel(seenOn);
    // exec keeps the shell's process id, by which the window is found.
    program->start(QStringLiteral("sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + closing,
                    QStringLiteral(QUELMAR_EXECUTABLE)});
    QVERIFY2(program->waitForStarted(), qPrintable(program->errorString()));

    const QByteArray window = mainWindowOf(program->processId());
    const QRect geometry = windowGeometry(window);
    QVERIFY2(geometry.isValid(), "the main window did not show");
    // Well inside the viewport, in the empty lower left quarter of the view.
    const QPoint emptySpace =
        geometry.topLeft() + QPoint(geometry.width() / 4, geometry.height() * 4 / 5);

    QByteArray seen;
    const auto seenLines = [&] {
        seen += program->readAll();
        return seen.count(seenLine);
    };
    // The first frame may still be on its way: click until the viewport answers.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QVERIFY(clickAt(emptySpace, seenButton));
        if (QTest::qWaitFor([&] { return seenLines() > 0; }, 2000)) {
            break;
        }
    }
    QVERIFY2(seenLines() > 0, "the viewport never answered");

    // A line to the closed stream, then the window must go on as before:
    // answer the next click, and show what the wheel step changed.
    const QByteArray before = windowPicture(window);
    QVERIFY(!before.isEmpty());
    const int seenBefore = seenLines();
    QVERIFY(clickAt(emptySpace, droppedButton));
    QVERIFY(clickAt(emptySpace, seenButton));
    QVERIFY2(QTest::qWaitFor([&] { return seenLines() > seenBefore; }, 10000),
             "no answer after a line went to the closed stream");
    QVERIFY2(QTest::qWaitFor([&] { return windowPicture(window) != before; }, 10000),
             "the window did not repaint after the wheel step");

    QVERIFY(closeWindowOf(*program, QStringLiteral(CLOSEWINDOW_EXECUTABLE)));
    QVERIFY2(program->waitForFinished(20000), "closing the window did not end the program");
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_ClosedStreams)
#include "tst_closedstreams.moc"
