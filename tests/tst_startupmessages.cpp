// What the toolkit and the program say while the shipped program starts, on
// a start that works: held back until it is clear the window can be shown,
// then every message reaches standard error, once and in the order it was
// said, whether the toolkit said it while opening the display or while
// showing the window.
#include "programfixture.h"
#include "x11session.h"

#include <QProcess>
#include <QtTest>

namespace {

using Environment = QList<QPair<QString, QString>>;

const char *const unknownStyle =
    "QApplication: invalid style override 'quelmar-no-such-style' passed, ignoring it.";
const char *const coreProfile =
    "Quelmar Cad Cam: got an OpenGL 3.3 core profile context, but the viewport needs a "
    "compatibility profile (immediate mode and selection mode); the viewport will stay black.";

// Mesa's own setting for a driver that offers only a core profile, as some
// drivers do for a compatibility profile request.
const QPair<QString, QString> coreProfileDriver{"MESA_GL_VERSION_OVERRIDE", "3.3FC"};

} // namespace

class tst_StartupMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startupMessagesReachStandardErrorInOrder_data();
    void startupMessagesReachStandardErrorInOrder();
};

void tst_StartupMessages::initTestCase()
{
    const QString unusable = x11ToolsUnusableReason();
    if (!unusable.isEmpty()) {
        QSKIP(qPrintable(unusable));
    }
}

void tst_StartupMessages::startupMessagesReachStandardErrorInOrder_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QStringList>("arguments");
    // Each begins a message that must come, after the one before it.
    QTest::addColumn<QStringList>("expected");

    const QStringList unknownStyleOption{"-style", "quelmar-no-such-style"};

    // Said by the toolkit while it makes the application object.
    QTest::newRow("unknown style")
        << Environment{} << unknownStyleOption << QStringList{unknownStyle};
    // Said by the viewport while the window is shown.
    QTest::newRow("core profile only")
        << Environment{coreProfileDriver} << QStringList{} << QStringList{coreProfile};
    // The application object exists before the window is made.
    QTest::newRow("unknown style, core profile only")
        << Environment{coreProfileDriver} << unknownStyleOption
        << QStringList{unknownStyle, coreProfile};
    // The toolkit's log of its GL integration, as asked for by whoever looks
    // into a black viewport: the integration is made, then set up; a context
    // is asked for, then got; and the viewport judges the context it got.
    QTest::newRow("GL integration's log, core profile only")
        << Environment{coreProfileDriver, {"QT_LOGGING_RULES", "qt.qpa.gl=true"}} << QStringList{}
        << QStringList{"qt.qpa.gl: Xcb GLX gl-integration created",
                       "qt.qpa.gl: Xcb GLX gl-integration successfully initialized",
                       "qt.qpa.gl: Requested format before FBConfig/Visual selection",
                       "qt.qpa.gl: Got format", coreProfile};
}

void tst_StartupMessages::startupMessagesReachStandardErrorInOrder()
{
    QFETCH(Environment, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    // The toolkit's messages in its own plain form, and on X11 with GLX,
    // whose log the rows read.
    for (const char *name : {"QT_MESSAGE_PATTERN", "QT_LOGGING_RULES", "QT_XCB_GL_INTEGRATION"}) {
        processEnvironment.remove(QLatin1String(name));
    }
    processEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto &variable : environment) {
        processEnvironment.insert(variable.first, variable.second);
    }

    ProgramFixture program;
    program.process().setProcessEnvironment(processEnvironment);
    QVERIFY2(program.start(arguments), qPrintable(program.error()));
    // Once the window is up, the start-up is over: closed, the program ends,
    // and all it said is on the pipe.
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    const bool ended = program.waitForExit(0);
    const QString errors = QString::fromLocal8Bit(program.errors());
    QVERIFY2(ended, qPrintable(program.error() + QLatin1Char('\n') + errors));

    const QStringList lines = errors.split(QLatin1Char('\n'));
    int previousLine = -1;
    QString previous;
    for (const QString &message : expected) {
        const QStringList found = lines.filter(message);
        QVERIFY2(
            !found.isEmpty(),
            qPrintable(QStringLiteral("missing \"%1\"; standard error:\n%2").arg(message, errors)));
        // The program's own warning comes once; the toolkit's log may repeat
        // itself for the window's own surfaces.
        if (message.startsWith(QLatin1String("Quelmar Cad Cam"))) {
            QVERIFY2(found.size() == 1, qPrintable(errors));
        }
        const int line = lines.indexOf(found.first());
        QVERIFY2(line > previousLine,
                 qPrintable(QStringLiteral("\"%1\" came before \"%2\"; standard error:\n%3")
                                .arg(message, previous, errors)));
        previousLine = line;
        previous = message;
    }
}

QTEST_GUILESS_MAIN(tst_StartupMessages)
#include "tst_startupmessages.moc"
