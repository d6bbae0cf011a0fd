// The shipped program on a piped standard output: each pick's count line
// must arrive while the program runs, not when it exits.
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
    void clickAt(const QPoint &position);

    QProcess program;
};

void tst_Console::initTestCase()
{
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
    const QList<QByteArray> windows =
        xdotool({"search", "--sync", "--onlyvisible", "--name", "^Quelmar Cad Cam$"}, &ok)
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

void tst_Console::clickAt(const QPoint &position)
{
    bool ok = false;
    xdotool(
        {"mousemove", QString::number(position.x()), QString::number(position.y()), "click", "1"},
        &ok);
    QVERIFY(ok);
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
    const QList<QPoint> clicks{
        window.topLeft() + QPoint(window.width() / 4, window.height() * 4 / 5),
        window.topLeft() + QPoint(window.width() / 5, window.height() * 3 / 4)};
    QByteArray written;
    for (int click = 0; click < clicks.size(); ++click) {
        clickAt(clicks.at(click));
        QTRY_VERIFY_WITH_TIMEOUT(
            (written += program.readAllStandardOutput()).count('\n') == click + 1, 10000);
        QCOMPARE(program.state(), QProcess::Running);
    }
    QCOMPARE(written, QByteArray("0 hits\n0 hits\n"));

    program.terminate();
    QVERIFY(program.waitForFinished());
}

QTEST_GUILESS_MAIN(tst_Console)
#include "tst_console.moc"
