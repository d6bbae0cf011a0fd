// The shipped program where it cannot start: no display to open, or no
// OpenGL context for the viewport. Either way one line of its own on
// standard error and exit status 1, instead of the toolkit's abort or an
// endless stream of warnings from a blank window. Where the toolkit itself
// gives up once the display is open, its own words and its abort.
#include "preload.h"
#include "programfixture.h"
#include "testtimeout.h"
#include "x11session.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Environment = QList<QPair<QString, QString>>;

// A display number no X server answers on here.
QString displayWithoutServer()
{
    for (int number = 917;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
            return QStringLiteral(":%1").arg(number);
        }
    }
}

struct Run
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QByteArray output;
    QByteArray errors;
};

// The session's runtime folder, or one of the run's own where there is none:
// without one, Wayland's client library and zink would fail for that reason
// first, and a Wayland compositor's socket lies in the session's.
std::unique_ptr<QTemporaryDir> ensureRuntimeDirectory(QProcessEnvironment &environment)
{
    if (QFileInfo(environment.value(QStringLiteral("XDG_RUNTIME_DIR"))).isDir()) {
        return nullptr;
    }
    auto directory = std::make_unique<QTemporaryDir>();
    QFile::setPermissions(directory->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), directory->path());
    return directory;
}

// Runs a started process to its end, or kills it after 30 s: the failures
// this guards against never end by themselves.
Run runToTheEnd(QProcess &process)
{
    Run run;
    run.finished = process.waitForFinished(testTimeout(30000));
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

// The shipped program, started as every end-to-end test starts it.
Run runProgram(const QProcessEnvironment &environment, const QStringList &arguments = {})
{
    ProgramFixture program;
    program.process().setProcessEnvironment(environment);
    return program.start(arguments) ? runToTheEnd(program.process()) : Run();
}

// Whether a GL context can be made here under the environment.
Run runGLContextProbe(const QProcessEnvironment &environment)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(GLCONTEXTPROBE_EXECUTABLE), QStringList());
    return probe.waitForStarted(testTimeout(10000)) ? runToTheEnd(probe) : Run();
}

QString describe(const Run &run)
{
    return QStringLiteral("%1, exit code %2; standard error:\n%3")
        .arg(!run.finished                       ? QStringLiteral("still running after 30 s")
             : run.status == QProcess::CrashExit ? QStringLiteral("killed by a signal")
                                                 : QStringLiteral("exited"))
        .arg(run.code)
        .arg(QString::fromLocal8Bit(run.errors.right(2000)));
}

} // namespace

class tst_StartFailures : public QObject
{
    Q_OBJECT

private slots:
    void noDisplaySaysSoInOneLine_data();
    void noDisplaySaysSoInOneLine();
    void noOpenGLContextSaysSoInOneLine_data();
    void noOpenGLContextSaysSoInOneLine();
    void fatalMessageOnceTheDisplayIsOpenIsTheToolkitsOwn();
};

void tst_StartFailures::noDisplaySaysSoInOneLine_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QStringList>("arguments");
    // Whether the run has a runtime folder (XDG_RUNTIME_DIR), as a desktop
    // session has and a root shell or a fresh server has not.
    QTest::addColumn<bool>("runtimeFolder");
    QTest::addColumn<QString>("expected");

    const QString none = QStringLiteral(
        "Quelmar Cad Cam: no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY "
        "names one).");
    const QString dead = displayWithoutServer();
    const QString named =
        QStringLiteral("Quelmar Cad Cam: no display could be opened (display \"%1\").").arg(dead);

    QTest::newRow("DISPLAY unset") << Environment{} << QStringList{} << true << none;
    QTest::newRow("DISPLAY empty") << Environment{{"DISPLAY", ""}} << QStringList{} << true << none;
    QTest::newRow("DISPLAY without a server")
        << Environment{{"DISPLAY", dead}} << QStringList{} << true << named;
    // The toolkit's own options, with one dash or two as it takes them,
    // name the display and the platform in place of the variables.
    for (const QString &dashes : {QStringLiteral("-"), QStringLiteral("--")}) {
        QTest::addRow("%sdisplay without a server", qPrintable(dashes))
            << Environment{{"DISPLAY", ":0"}} << QStringList{dashes + "display", dead} << true
            << named;
        QTest::addRow("%splatform xcb, DISPLAY unset", qPrintable(dashes))
            << Environment{} << QStringList{dashes + "platform", "xcb"} << true
            << QStringLiteral("Quelmar Cad Cam: no display could be opened (platform \"xcb\", "
                              "neither DISPLAY nor WAYLAND_DISPLAY names one).");
        QTest::addRow("%splatform wayland, no compositor", qPrintable(dashes))
            << Environment{{"WAYLAND_DISPLAY", "quelmar-no-such"}}
            << QStringList{dashes + "platform", "wayland"} << true
            << QStringLiteral("Quelmar Cad Cam: no display could be opened (platform "
                              "\"wayland\", Wayland display \"quelmar-no-such\").");
        QTest::addRow("%splatform xcb over QT_QPA_PLATFORM wayland", qPrintable(dashes))
            << Environment{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "quelmar-no-such"}}
            << QStringList{dashes + "platform", "xcb"} << true
            << QStringLiteral("Quelmar Cad Cam: no display could be opened (platform \"xcb\", "
                              "Wayland display \"quelmar-no-such\").");
    }
    QTest::newRow("X11 asked for, DISPLAY unset")
        << Environment{{"QT_QPA_PLATFORM", "xcb"}} << QStringList{} << true
        << QStringLiteral("Quelmar Cad Cam: no display could be opened (platform \"xcb\", "
                          "neither DISPLAY nor WAYLAND_DISPLAY names one).");
    QTest::newRow("Wayland asked for, no compositor")
        << Environment{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "quelmar-no-such"}}
        << QStringList{} << true
        << QStringLiteral("Quelmar Cad Cam: no display could be opened (platform \"wayland\", "
                          "Wayland display \"quelmar-no-such\").");
    // A root shell or a fresh server, as a new user starts the program.
    QTest::newRow("DISPLAY unset, no runtime folder")
        << Environment{} << QStringList{} << false << none;
    // There, Wayland's client library can look for no display, and would
    // say so on a line of its own; the program's line says why.
    QTest::newRow("Wayland asked for, no runtime folder")
        << Environment{{"QT_QPA_PLATFORM", "wayland"}} << QStringList{} << false
        << QStringLiteral("Quelmar Cad Cam: no display could be opened (platform \"wayland\", "
                          "neither DISPLAY nor WAYLAND_DISPLAY names one, no runtime folder in "
                          "XDG_RUNTIME_DIR).");
    QTest::newRow("Wayland display named, no runtime folder")
        << Environment{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}
        << QStringList{} << false
        << QStringLiteral("Quelmar Cad Cam: no display could be opened (platform \"wayland\", "
                          "Wayland display \"wayland-0\", no runtime folder in XDG_RUNTIME_DIR).");
}

void tst_StartFailures::noDisplaySaysSoInOneLine()
{
    QFETCH(Environment, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, runtimeFolder);
    QFETCH(QString, expected);

    // Nothing of the session this test runs in may reach the program.
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        base.remove(QString::fromLatin1(name));
    }
    std::unique_ptr<QTemporaryDir> runtime;
    if (runtimeFolder) {
        runtime = ensureRuntimeDirectory(base);
        QVERIFY(!runtime || runtime->isValid());
    } else {
        base.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    for (const auto &variable : environment) {
        base.insert(variable.first, variable.second);
    }

    const Run run = runProgram(base, arguments);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(describe(run)));
    QCOMPARE(run.code, 1);
    QCOMPARE(QString::fromLocal8Bit(run.errors), expected + QLatin1Char('\n'));
    QVERIFY2(run.output.isEmpty(), run.output.constData());
}

void tst_StartFailures::noOpenGLContextSaysSoInOneLine_data()
{
    QTest::addColumn<Environment>("environment");
    // X11's own setting, or one for whichever platform the session has.
    QTest::addColumn<bool>("onX11");
    QTest::addColumn<QStringList>("arguments");
    // What the toolkit reported, which the line passes on; empty where it
    // reported nothing.
    QTest::addColumn<QString>("toolkitSays");
    // What the toolkit said while the application object was made, passed
    // on then, on a line of its own before the program's.
    QTest::addColumn<QString>("saidBefore");

    const QString failed = QStringLiteral("QOpenGLWidget: Failed to create context");
    const Environment offscreen{{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ""}};
    QTest::newRow("no driver found") << Environment{{"LIBGL_DRIVERS_PATH", "/nonexistent"}} << false
                                     << QStringList{} << failed << QString();
    QTest::newRow("unknown Gallium driver") << Environment{{"GALLIUM_DRIVER", "bogus"}} << false
                                            << QStringList{} << failed << QString();
    QTest::newRow("no GL integration")
        << Environment{{"QT_XCB_GL_INTEGRATION", "none"}} << true << QStringList{}
        << QStringLiteral("Cannot create platform OpenGL context, neither GLX nor EGL are enabled")
        << QString();
    QTest::newRow("zink without a Vulkan device")
        << Environment{{"GALLIUM_DRIVER", "zink"},
                       {"VK_ICD_FILENAMES", "/nonexistent.json"},
                       {"VK_DRIVER_FILES", "/nonexistent.json"}}
        << false << QStringList{} << failed << QString();
    QTest::newRow("offscreen platform without X11")
        << offscreen << false << QStringList{} << failed << QString();
    // An unknown style makes the toolkit warn while the application object
    // is made, before the window is.
    QTest::newRow("offscreen platform without X11, unknown style")
        << offscreen << false << QStringList{"-style", "quelmar-no-such-style"} << failed
        << QStringLiteral(
               "QApplication: invalid style override 'quelmar-no-such-style' passed, ignoring it.");
    // A user who keeps the toolkit quiet.
    QTest::newRow("offscreen platform without X11, the toolkit's messages off")
        << offscreen + Environment{{"QT_LOGGING_RULES", "*=false"}} << false << QStringList{}
        << QString() << QString();
}

void tst_StartFailures::noOpenGLContextSaysSoInOneLine()
{
    QFETCH(Environment, environment);
    QFETCH(bool, onX11);
    QFETCH(QStringList, arguments);
    QFETCH(QString, toolkitSays);
    QFETCH(QString, saidBefore);

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    if (onX11) {
        const QString unusable = x11ToolsUnusableReason();
        if (!unusable.isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("the setting is X11's: ") + unusable));
        }
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    const auto runtime = ensureRuntimeDirectory(base);
    QVERIFY(!runtime || runtime->isValid());
    for (const auto &variable : environment) {
        if (variable.second.isEmpty()) {
            base.remove(variable.first);
        } else {
            base.insert(variable.first, variable.second);
        }
    }

    // The setting must break GL on this machine first. Mesa 25 finds its
    // driver whatever LIBGL_DRIVERS_PATH says, and its zink waits forever
    // without a Vulkan device instead of failing.
    QStringList setting;
    for (const auto &variable : environment) {
        setting << variable.first + QLatin1Char('=') + variable.second;
    }
    const Run probe = runGLContextProbe(base);
    if (!probe.finished) {
        QSKIP(qPrintable(setting.join(' ') +
                         QStringLiteral(": making a GL context here has not ended in 30 s, so no "
                                        "failure comes to report")));
    }
    if (probe.output.trimmed() == "made") {
        QSKIP(qPrintable(setting.join(' ') +
                         QStringLiteral(": GL works here all the same, so there is no failure "
                                        "to report")));
    }

    const Run run = runProgram(base, arguments);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(describe(run)));
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.isEmpty(), run.output.constData());

    // The program's line comes last and once; the driver's own lines may
    // come before it, the toolkit's only inside it, or before it where they
    // were said before the window was made.
    const QString prefix =
        QStringLiteral("Quelmar Cad Cam: no OpenGL context could be made for the viewport");
    const QStringList lines = QString::fromLocal8Bit(run.errors).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.last().startsWith(prefix), qPrintable(describe(run)));
    QCOMPARE(lines.filter(prefix).size(), 1);
    QVERIFY2(lines.filter("composeAndFlush").isEmpty(), qPrintable(describe(run)));
    const QString &line = lines.last();
    if (!saidBefore.isEmpty()) {
        QVERIFY2(lines.indexOf(saidBefore) != -1, qPrintable(describe(run)));
        QVERIFY2(!line.contains(saidBefore), qPrintable(line));
    }
    if (toolkitSays.isEmpty()) {
        // Nothing to pass on: the program's words end the line.
        QCOMPARE(line, prefix + QLatin1Char('.'));
        return;
    }

    // What the toolkit reported, each message once and in the order it came:
    // the widget's own failure last, after the platform's reason for it.
    QVERIFY2(line.contains(toolkitSays), qPrintable(line));
    const QString widgetFailed = QStringLiteral("QOpenGLWidget: Failed to create context");
    const int open = line.indexOf(QLatin1Char('('), prefix.size());
    QVERIFY2(open != -1 && line.endsWith(QLatin1String(").")), qPrintable(line));
    QStringList reported = line.mid(open + 1, line.size() - open - 3).split(QStringLiteral("; "));
    QVERIFY2(reported.last() == widgetFailed, qPrintable(line));
    QVERIFY2(reported.removeDuplicates() == 0, qPrintable(line));
    QCOMPARE(lines.filter(QStringLiteral("QOpenGLWidget")).size(), 1);
}

void tst_StartFailures::fatalMessageOnceTheDisplayIsOpenIsTheToolkitsOwn()
{
    // The toolkit's messages in its own plain form, on the session's display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    const auto runtime = ensureRuntimeDirectory(environment);
    QVERIFY(!runtime || runtime->isValid());
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       preloadAfterTheBuilds(QStringLiteral(GLFATAL_LIBRARY)));
    // A driver that offers only a core profile: the viewport warns while the
    // window is shown, before the GL call that ends in the fatal message.
    environment.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("3.3FC"));

    const Run run = runProgram(environment);
    // Aborted by the toolkit, as it ends every fatal message.
    QVERIFY2(run.finished && run.status == QProcess::CrashExit, qPrintable(describe(run)));
    QVERIFY2(run.output.isEmpty(), run.output.constData());

    // Every message held until then, in order, and the fatal one last, in
    // the toolkit's words: the display did open.
    const QStringList lines = QString::fromLocal8Bit(run.errors).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.last() == QLatin1String("glfatal: the GL driver gave up"),
             qPrintable(describe(run)));
    const QStringList warned = lines.filter(QStringLiteral(
        "Quelmar Cad Cam: got an OpenGL 3.3 core profile context, but the viewport"));
    QVERIFY2(warned.size() == 1, qPrintable(describe(run)));
    QVERIFY2(lines.filter(QStringLiteral("Quelmar Cad Cam: no ")).isEmpty(),
             qPrintable(describe(run)));
}

QTEST_GUILESS_MAIN(tst_StartFailures)
#include "tst_startfailures.moc"
