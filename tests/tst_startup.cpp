// The program as the user runs it: started, shown, closed from the window
// system, and quiet on standard output the whole time.
#include "x11session.h"

#include <QProcess>
#include <QtTest>

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void closingTheWindowEndsTheProgramCleanly_data();
    void closingTheWindowEndsTheProgramCleanly();
};

void tst_Startup::initTestCase()
{
    const QString unusable = x11ToolsUnusableReason();
    if (!unusable.isEmpty()) {
        QSKIP(qPrintable(unusable));
    }
}

void tst_Startup::closingTheWindowEndsTheProgramCleanly_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no arguments") << QStringList{};
    // The toolkit's own options are the only ones, and they are accepted.
    QTest::newRow("style option") << QStringList{"-style", "Fusion"};
    QTest::newRow("name option") << QStringList{"-name", "quelmar"};
}

void tst_Startup::closingTheWindowEndsTheProgramCleanly()
{
    QFETCH(QStringList, arguments);

    QProcess program;
    program.start(QStringLiteral(QUELMAR_EXECUTABLE), arguments);
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

    // Waits for the mapped window, then asks it to close as a window
    // manager's close button would. Other tests may show windows of the same
    // title on this display, so only this process's window counts.
    QProcess closer;
    closer.setProcessChannelMode(QProcess::ForwardedChannels);
    closer.start(QStringLiteral(CLOSEWINDOW_EXECUTABLE),
                 {QStringLiteral("Quelmar Cad Cam"), QString::number(program.processId())});
    QVERIFY(closer.waitForFinished(30000));
    QCOMPARE(closer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(closer.exitCode(), 0);

    const bool finished = program.waitForFinished(20000);
    if (!finished) {
        program.kill();
        program.waitForFinished();
    }
    const QByteArray output = program.readAllStandardOutput();
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(finished, errors.constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(output.isEmpty(), output.constData());
    // Qt may warn about the environment, but no pick ever ran.
    QVERIFY2(!errors.contains("hits"), errors.constData());
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
