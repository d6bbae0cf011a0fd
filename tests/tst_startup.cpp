// The program as the user runs it: started, shown, closed from the window
// system, and quiet on standard output the whole time; and the surfaces it
// asks the window system for. What it says on the way: tst_startupmessages.
#include "preload.h"
#include "programfixture.h"
#include "x11session.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QtTest>

namespace {

struct ProbedFormat
{
    QString what;
    QSurfaceFormat format;
};

// The lines the format probe wrote, as formats.
QList<ProbedFormat> probedFormats(const QByteArray &errors)
{
    const QRegularExpression line(
        QStringLiteral("^formatprobe: (\\w+) renderable (-?\\d+) profile (-?\\d+) depth (-?\\d+) "
                       "red (-?\\d+) green (-?\\d+) blue (-?\\d+) alpha (-?\\d+)$"),
        QRegularExpression::MultilineOption);
    QList<ProbedFormat> formats;
    auto matches = line.globalMatch(QString::fromLocal8Bit(errors));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::RenderableType(match.captured(2).toInt()));
        format.setProfile(QSurfaceFormat::OpenGLContextProfile(match.captured(3).toInt()));
        format.setDepthBufferSize(match.captured(4).toInt());
        format.setRedBufferSize(match.captured(5).toInt());
        format.setGreenBufferSize(match.captured(6).toInt());
        format.setBlueBufferSize(match.captured(7).toInt());
        format.setAlphaBufferSize(match.captured(8).toInt());
        formats << ProbedFormat{match.captured(1), format};
    }
    return formats;
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void closingTheWindowEndsTheProgramCleanly_data();
    void closingTheWindowEndsTheProgramCleanly();
    void asksForOpaqueSurfacesAndACompatibilityContext();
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

    ProgramFixture program;
    QVERIFY2(program.start(arguments), qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    const bool ended = program.waitForExit(0);
    const QByteArray output = program.output();
    const QByteArray errors = program.errors();
    QVERIFY2(ended,
             qPrintable(program.error() + QLatin1Char('\n') + QString::fromLocal8Bit(errors)));
    QVERIFY2(output.isEmpty(), output.constData());
    // Qt may warn about the environment, but no pick or zoom ever reported.
    QVERIFY2(!errors.contains(" Level : "), errors.constData());
    QVERIFY2(!errors.contains("zoom_cad"), errors.constData());
}

void tst_Startup::asksForOpaqueSurfacesAndACompatibilityContext()
{
    ProgramFixture program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       preloadAfterTheBuilds(QStringLiteral(FORMATPROBE_LIBRARY)));
    program.process().setProcessEnvironment(environment);
    QVERIFY2(program.start(), qPrintable(program.error()));

    // The viewport's context comes with the first frame.
    const bool seen = program.waitUntil(
        [&] { return program.errors().contains("formatprobe: context renderable 1"); });
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    QVERIFY2(program.closeWindow(), qPrintable(program.error()));
    QVERIFY2(program.waitForExit(0), qPrintable(program.error()));
    const QByteArray errors = program.errors();
    QVERIFY2(seen, errors.constData());

    // Every surface is opaque at full colour depth, as main asks before the
    // application exists; only the viewport's context has the compatibility
    // profile and a depth buffer. Qt 6 itself asks "any" (-1) for the alpha
    // of every widget window; tst_opaque checks what the window obtains.
    int windows = 0;
    int compatibilityContexts = 0;
    for (const ProbedFormat &probed : probedFormats(errors)) {
        const QSurfaceFormat &format = probed.format;
        const QString where = probed.what + QLatin1Char(' ') + QString::fromLocal8Bit(errors);
        const bool window = probed.what == QLatin1String("window");
        const int alpha = format.alphaBufferSize();
        QVERIFY2(format.redBufferSize() == 8 && format.greenBufferSize() == 8 &&
                     format.blueBufferSize() == 8 && (window ? alpha <= 0 : alpha == 0),
                 qPrintable(where));
        windows += window ? 1 : 0;
        if (probed.what == QLatin1String("context") &&
            format.profile() == QSurfaceFormat::CompatibilityProfile) {
            ++compatibilityContexts;
            QCOMPARE(format.renderableType(), QSurfaceFormat::OpenGL);
            QVERIFY2(format.depthBufferSize() >= 16, qPrintable(where));
        }
    }
    QVERIFY2(windows >= 1, errors.constData());
    QCOMPARE(compatibilityContexts, 1);
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
