// The GL context the viewport asks for, and the warning it gives when the
// one it gets cannot draw it.
#include "glerrors.h"
#include "messagecapture.h"
#include "opengl.h"
#include "surface.h"
#include "testmain.h"
#include "viewportfixture.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>
#include <QtTest>

#include <GL/gl.h>

// Lets the host enum travel through a QVariant, as the "host" column and its QFETCH need; it has
// to stand at file scope, ahead of their use.
Q_DECLARE_METATYPE(ViewportFixture::Host)

class tst_GlFormat : public QObject
{
    Q_OBJECT

private slots:
    void requestsDesktopCompatibilityWithDepth();
    void unsuitableContextReason_data();
    void unsuitableContextReason();
    void startsOnASuitableContextWithoutWarnings_data();
    void startsOnASuitableContextWithoutWarnings();
    void runsOnTheDriverAskedFor();
};

void tst_GlFormat::requestsDesktopCompatibilityWithDepth()
{
    // This is the requested format alone: no context exists yet, so the test holds on any driver.
    // What a driver really grants is checked in startsOnASuitableContextWithoutWarnings.
    const QSurfaceFormat format = viewportSurfaceFormat();
    QCOMPARE(format.renderableType(), QSurfaceFormat::OpenGL);
    QCOMPARE(format.profile(), QSurfaceFormat::CompatibilityProfile);
    QVERIFY(format.depthBufferSize() >= 16);
    // The viewport asks for it itself; no other window inherits it.
    opengl view;
    // The view is never shown here, so format() still gives back the request rather than a
    // context's own values.
    QCOMPARE(view.format(), format);
    const QSurfaceFormat other = QSurfaceFormat::defaultFormat();
    QVERIFY(other.profile() != QSurfaceFormat::CompatibilityProfile);
    // An unset depth size reads as -1, hence the comparison with zero rather than equality.
    QVERIFY(other.depthBufferSize() <= 0);
}

void tst_GlFormat::unsuitableContextReason_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QSurfaceFormat::OpenGLContextProfile>("profile");
    QTest::addColumn<bool>("isOpenGLES");
    // Empty when the context is fine; otherwise words the warning must hold.
    QTest::addColumn<QStringList>("mentions");

    const QStringList missingCompatibility = {"compatibility profile", "selection mode", "black"};
    // The parentheses matter: they append the shared words to the row's own list first. Without
    // them the shared list would go to the row as a fifth value, for which there is no column.
    QTest::newRow("ES 3.2") << 3 << 2 << QSurfaceFormat::NoProfile << true
                            << (QStringList{"OpenGL ES 3.2", "desktop OpenGL"}
                                << missingCompatibility);
    QTest::newRow("ES 2.0") << 2 << 0 << QSurfaceFormat::NoProfile << true
                            << QStringList{"OpenGL ES 2.0", "desktop OpenGL"};
    // An ES context is wrong whatever profile it claims.
    QTest::newRow("ES claiming compatibility")
        << 3 << 0 << QSurfaceFormat::CompatibilityProfile << true
        << QStringList{"OpenGL ES 3.0", "desktop OpenGL"};
    QTest::newRow("core 3.3") << 3 << 3 << QSurfaceFormat::CoreProfile << false
                              << (QStringList{"OpenGL 3.3", "core profile"}
                                  << missingCompatibility);
    QTest::newRow("core 4.6") << 4 << 6 << QSurfaceFormat::CoreProfile << false
                              << QStringList{"OpenGL 4.6", "core profile"};
    QTest::newRow("compatibility 4.5")
        << 4 << 5 << QSurfaceFormat::CompatibilityProfile << false << QStringList{};
    QTest::newRow("compatibility 3.2")
        << 3 << 2 << QSurfaceFormat::CompatibilityProfile << false << QStringList{};
    // Profiles came with OpenGL 3.2, so a desktop context below that reports none and must still
    // be accepted.
    QTest::newRow("no profile 2.1")
        << 2 << 1 << QSurfaceFormat::NoProfile << false << QStringList{};
    QTest::newRow("no profile 3.0")
        << 3 << 0 << QSurfaceFormat::NoProfile << false << QStringList{};
}

void tst_GlFormat::unsuitableContextReason()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QSurfaceFormat::OpenGLContextProfile, profile);
    QFETCH(bool, isOpenGLES);
    QFETCH(QStringList, mentions);

    QSurfaceFormat format;
    format.setVersion(major, minor);
    format.setProfile(profile);
    if (isOpenGLES) {
        format.setRenderableType(QSurfaceFormat::OpenGLES);
    }

    // The leading colons pick the free function; inside this slot the bare name would find the
    // slot itself, which takes no arguments.
    const QString reason = ::unsuitableContextReason(format, isOpenGLES);
    if (mentions.isEmpty()) {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        return;
    }
    QVERIFY(!reason.isEmpty());
    QVERIFY2(!reason.contains(QLatin1Char('\n')), qPrintable(reason));
    QVERIFY2(reason.startsWith(QLatin1String("Quelmar Cad Cam: ")), qPrintable(reason));
    // Each phrase may stand anywhere in the message. The "core 3.3" row, for example, looks for
    // five: its version, "core profile" and the three shared ones.
    for (const QString &mention : mentions) {
        QVERIFY2(reason.contains(mention), qPrintable(mention + " not in: " + reason));
    }
}

void tst_GlFormat::startsOnASuitableContextWithoutWarnings_data()
{
    QTest::addColumn<ViewportFixture::Host>("host");
    QTest::addColumn<QSize>("size");

    QTest::newRow("alone") << ViewportFixture::Host::Alone << QSize(400, 300);
    // Only what the program's own code asks for: the defaults and the viewport.
    QTest::newRow("in the main window") << ViewportFixture::Host::InMainWindow << QSize();
}

void tst_GlFormat::startsOnASuitableContextWithoutWarnings()
{
    QFETCH(ViewportFixture::Host, host);
    QFETCH(QSize, size);

    // Declared before the fixture, so that messages from creating the window and its context are
    // caught as well.
    MessageCapture messages;
    ViewportFixture fixture(host, size);
    opengl *view = fixture.view();
    // Mouse tracking comes with the context, in initializeGL.
    QVERIFY(!view->hasMouseTracking());
    QVERIFY(fixture.show());

    QOpenGLContext *context = view->context();
    QVERIFY(context);
    QVERIFY(context->isValid());
    QVERIFY(view->hasMouseTracking());
    QVERIFY(!context->isOpenGLES());
    const QSurfaceFormat format = context->format();
    QCOMPARE(format.profile(), QSurfaceFormat::CompatibilityProfile);
    // A driver may grant more bits than requested, so these are lower bounds.
    QVERIFY(format.depthBufferSize() >= 16);
    QVERIFY(format.redBufferSize() >= 8);
    QVERIFY(format.greenBufferSize() >= 8);
    QVERIFY(format.blueBufferSize() >= 8);
    QVERIFY(::unsuitableContextReason(format, context->isOpenGLES()).isEmpty());

    // The window the viewport lies in only composites its frame.
    const QSurfaceFormat windowFormat = fixture.topLevel()->windowHandle()->format();
    QVERIFY(windowFormat.depthBufferSize() <= 0);
    QVERIFY(windowFormat.profile() != QSurfaceFormat::CompatibilityProfile);

    // Selection mode, the pick's tool, is really there.
    view->makeCurrent();
    // Clears errors left by earlier drawing, so that the list read below belongs to these calls
    // alone.
    drainGlErrors();
    GLuint buffer[4] = {};
    // GL wants the selection buffer before the mode: entering GL_SELECT without one is an invalid
    // operation and leaves the mode as it was.
    glSelectBuffer(4, buffer);
    glRenderMode(GL_SELECT);
    // Starts at 0, which is not GL_SELECT, so a query that fails cannot pass for success.
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    // Back to normal drawing while the local buffer still exists; left in selection mode, the
    // view's context would put no pixels in its frames.
    glRenderMode(GL_RENDER);
    const QStringList errors = drainGlErrors();
    view->doneCurrent();
    // Compared only after the mode is restored and the context released, since a failing QCOMPARE
    // returns from the slot at once.
    QCOMPARE(mode, GLint(GL_SELECT));
    QCOMPARE(errors, QStringList());

    QVERIFY2(messages.allMessages().isEmpty(), qPrintable(messages.allMessages().join('\n')));
}

// The suite runs again on each of Mesa's drivers: make sure each run really
// drew with the one it asked for rather than a fallback.
void tst_GlFormat::runsOnTheDriverAskedFor()
{
    const QByteArray driver = qgetenv("GALLIUM_DRIVER");
    if (driver.isEmpty()) {
        QSKIP("GALLIUM_DRIVER is not set: the platform's default driver");
    }
    ViewportFixture fixture(ViewportFixture::Host::Alone, QSize(200, 100));
    QVERIFY(fixture.show());
    opengl *view = fixture.view();
    view->makeCurrent();
    // Needs the current context, and copies the driver's string before that is released. A null
    // answer becomes an empty array, which fails the check below.
    const QByteArray renderer(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    view->doneCurrent();
    // Mesa's software drivers put their name first in the renderer string, as in "llvmpipe (LLVM
    // ...", with version details after it, so only the start is compared.
    QVERIFY2(renderer.startsWith(driver), renderer.constData());
}

QUELMAR_TEST_MAIN(tst_GlFormat)
#include "tst_glformat.moc"
