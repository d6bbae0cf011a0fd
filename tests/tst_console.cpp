// The shipped program on a piped standard output: each pick's count line
// must arrive while the program runs, not when it exits.
#include "programfixture.h"
#include "x11session.h"

#include <QStandardPaths>
#include <QTest>

class tst_Console : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countLineArrivesWhileProgramRuns();
};

void tst_Console::initTestCase()
{
    const QString unusable = x11ToolsUnusableReason();
    if (!unusable.isEmpty()) {
        QSKIP(qPrintable(unusable));
    }
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is needed");
}

void tst_Console::countLineArrivesWhileProgramRuns()
{
    ProgramFixture program;
    QVERIFY2(program.start(), qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForFirstFrame(), qPrintable(program.error()));

    // Well inside the viewport, in the empty lower left quarter of the view.
    const QRect window = program.geometry();
    const QPoint emptySpace(window.width() / 4, window.height() * 4 / 5);
    const QPoint moreEmptySpace(window.width() / 5, window.height() * 3 / 4);
    const auto linesWritten = [&] { return program.output().count('\n'); };

    QVERIFY(program.click(emptySpace, 1));
    QVERIFY2(program.waitUntil([&] { return linesWritten() == 1; }),
             "no pick reached standard output while the program ran");
    QCOMPARE(program.process().state(), QProcess::Running);

    // Every later pick reaches the pipe on its own, too.
    QVERIFY(program.click(moreEmptySpace, 1));
    QVERIFY2(program.waitUntil([&] { return linesWritten() == 2; }), program.output().constData());
    QCOMPARE(program.process().state(), QProcess::Running);
    QCOMPARE(program.output(), QByteArray("0 hits\n0 hits\n"));

    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForExit(0), qPrintable(program.error()));
}

QTEST_GUILESS_MAIN(tst_Console)
#include "tst_console.moc"
