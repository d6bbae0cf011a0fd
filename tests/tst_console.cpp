// The shipped program on a piped standard output: each pick's count line
// must arrive while the program runs, not when it exits.
#include "x11session.h"
#include "xdotool.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class tst_Console : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void countLineArrivesWhileProgramRuns();

private:
    QProcess program;
};

void tst_Console::initTestCase()
{
    const QString unusable = x11ToolsUnusableReason();
    if (!unusable.isEmpty()) {
        QSKIP(qPrintable(unusable));
    }
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is needed");
}

void tst_Console::cleanup()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

void tst_Console::countLineArrivesWhileProgramRuns()
{
    program.setProgram(QUELMAR_EXECUTABLE);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start();
    QVERIFY(program.waitForStarted());

    const QRect window = windowGeometry(mainWindowOf(program.processId()));
    QVERIFY2(window.isValid(), "the main window did not show");

    // Well inside the viewport, in the empty lower left quarter of the view.
    const QPoint emptySpace =
        window.topLeft() + QPoint(window.width() / 4, window.height() * 4 / 5);
    const QPoint moreEmptySpace =
        window.topLeft() + QPoint(window.width() / 5, window.height() * 3 / 4);
    QByteArray written;
    const auto linesWritten = [&] {
        written += program.readAllStandardOutput();
        return written.count('\n');
    };

    // The first frame may still be on its way: click until the viewport answers.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QVERIFY(clickAt(emptySpace, 1));
        if (QTest::qWaitFor([&] { return linesWritten() > 0; }, 2000)) {
            break;
        }
    }
    QVERIFY2(linesWritten() > 0, "no pick reached standard output while the program ran");
    QCOMPARE(program.state(), QProcess::Running);

    // Every later pick reaches the pipe on its own, too.
    const int before = linesWritten();
    QVERIFY(clickAt(moreEmptySpace, 1));
    QTRY_COMPARE_WITH_TIMEOUT(linesWritten(), before + 1, 10000);
    QCOMPARE(program.state(), QProcess::Running);
    for (const QByteArray &line : written.split('\n')) {
        QVERIFY(line.isEmpty() || line == "0 hits");
    }

    program.terminate();
    QVERIFY(program.waitForFinished());
}

QTEST_GUILESS_MAIN(tst_Console)
#include "tst_console.moc"
