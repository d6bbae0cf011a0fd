// What the toolkit and the program say while the shipped program starts, on
// a start that works: held back until it is clear the window can be shown,
// then every message reaches standard error while the program runs, once,
// whole, at its own level and in the order it was said, whether the toolkit
// said it while opening the display or while showing the window.
#include "programfixture.h"
#include "x11session.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>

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
// Each message with its level and category besides its text: held back,
// it must be handed on whole.
const QPair<QString, QString> levelAndCategory{"QT_MESSAGE_PATTERN",
                                               "%{type} %{category}: %{message}"};
const QPair<QString, QString> glIntegrationLog{"QT_LOGGING_RULES", "qt.qpa.gl=true"};

// The toolkit's log may repeat itself for the window's own surfaces; every
// other message comes once.
bool mayRepeat(const QString &message)
{
    return message.contains(QLatin1String("qt.qpa.gl: "));
}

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
    QTest::newRow("unknown style, with its level and category")
        << Environment{levelAndCategory} << unknownStyleOption
        << QStringList{QStringLiteral("warning default: ") + unknownStyle,
                       QStringLiteral("\tAvailable styles: ")};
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
        << Environment{coreProfileDriver, glIntegrationLog} << QStringList{}
        << QStringList{"qt.qpa.gl: Xcb GLX gl-integration created",
                       "qt.qpa.gl: Xcb GLX gl-integration successfully initialized",
                       "qt.qpa.gl: Requested format before FBConfig/Visual selection",
                       "qt.qpa.gl: Got format", coreProfile};
    // The log is at debug level, said while the display opens and while the
    // window is shown, and stays so however long it was held.
    QTest::newRow("GL integration's log at its level, core profile only")
        << Environment{coreProfileDriver, glIntegrationLog, levelAndCategory} << QStringList{}
        << QStringList{"debug qt.qpa.gl: Xcb GLX gl-integration created",
                       "debug qt.qpa.gl: Requested format before FBConfig/Visual selection",
                       QStringLiteral("warning default: ") + coreProfile};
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
    // Handed on once the window is shown, not when the program ends: the
    // window is closed only after every message came.
    const auto allCame = [&] {
        const QString errors = QString::fromLocal8Bit(program.errors());
        return std::all_of(expected.cbegin(), expected.cend(),
                           [&](const QString &message) { return errors.contains(message); });
    };
    const bool came = program.waitUntil(allCame);
    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    const bool ended = program.waitForExit(0);
    const QString errors = QString::fromLocal8Bit(program.errors());
    QVERIFY2(ended, qPrintable(program.error() + QLatin1Char('\n') + errors));
    QVERIFY2(came, qPrintable(QStringLiteral("not all came while the program ran; standard "
                                             "error:\n") +
                              errors));

    const QStringList lines = errors.split(QLatin1Char('\n'));
    int previousLine = -1;
    QString previous;
    for (const QString &message : expected) {
        const QStringList found = lines.filter(message);
        QVERIFY2(
            !found.isEmpty(),
            qPrintable(QStringLiteral("missing \"%1\"; standard error:\n%2").arg(message, errors)));
        QVERIFY2(found.size() == 1 || mayRepeat(message), qPrintable(errors));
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
