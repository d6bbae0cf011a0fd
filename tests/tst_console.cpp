// The shipped program on a piped standard output: each pick's count line
// must arrive while the program runs, not when it exits.
#include "x11session.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs one xdotool command and returns its standard output.
QByteArray xdotool(const QStringList &arguments, bool *ok)
{
    QProcess tool;
    tool.start("xdotool", arguments);
    *ok = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
          tool.exitCode() == 0;
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished();
    }
    return tool.readAllStandardOutput();
}

} // namespace

class tst_Console : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void countLineArrivesWhileProgramRuns();

private:
    QRect findMainWindow();
    bool clickAt(const QPoint &position);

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

QRect tst_Console::findMainWindow()
{
    bool ok = false;
    // Only this process's window: another run may show the same title.
    const QList<QByteArray> windows =
        xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid",
                 QString::number(program.processId()), "--name", "^Quelmar Cad Cam$"},
                &ok)
            .trimmed()
            .split('\n');
    if (!ok || windows.isEmpty()) {
        return QRect();
    }
    const QByteArray geometry =
        xdotool({"getwindowgeometry", "--shell", QString::fromLatin1(windows.last())}, &ok);
    if (!ok) {
        return QRect();
    }
    QHash<QByteArray, int> values;
    for (const QByteArray &line : geometry.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0) {
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                 values.value("HEIGHT"));
}

bool tst_Console::clickAt(const QPoint &position)
{
    bool ok = false;
    xdotool(
        {"mousemove", QString::number(position.x()), QString::number(position.y()), "click", "1"},
        &ok);
    return ok;
}

void tst_Console::countLineArrivesWhileProgramRuns()
{
    program.setProgram(QUELMAR_EXECUTABLE);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start();
    QVERIFY(program.waitForStarted());

    const QRect window = findMainWindow();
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
        QVERIFY(clickAt(emptySpace));
        if (QTest::qWaitFor([&] { return linesWritten() > 0; }, 2000)) {
            break;
        }
    }
    QVERIFY2(linesWritten() > 0, "no pick reached standard output while the program ran");
    QCOMPARE(program.state(), QProcess::Running);

    // Every later pick reaches the pipe on its own, too.
    const int before = linesWritten();
    QVERIFY(clickAt(moreEmptySpace));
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
