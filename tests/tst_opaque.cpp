// The window is opaque: the scene draws some lines with alpha 0, and no pixel
// of what the window shows may carry that alpha to the desktop.
#include "framesonfailure.h"
#include "glerrors.h"
#include "mainwindow.h"
#include "opengl.h"
#include "sceneprojection.h"
#include "testmain.h"
#include "viewportfixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QWindow>
#include <QtTest>

#include <GL/gl.h>
#include <vector>

class tst_Opaque : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void surfacesHaveFullColourDepth();
    void grabbedFrameIsOpaque();
    void composedFrameIsOpaque();
    void alphaZeroLinesKeepTheirColour_data();
    void alphaZeroLinesKeepTheirColour();

private:
    ViewportFixture fixture{ViewportFixture::Host::InMainWindow};
    MainWindow *window = nullptr;
    opengl *view = nullptr;
};

void tst_Opaque::initTestCase()
{
    QVERIFY(fixture.show());
    window = fixture.window();
    view = fixture.view();
}

void tst_Opaque::surfacesHaveFullColourDepth()
{
    // Left unsized, EGL may hand out 5/6/5 colour.
    for (const QSurfaceFormat &format :
         {window->windowHandle()->format(), view->context()->format()}) {
        QVERIFY2(format.redBufferSize() >= 8 && format.greenBufferSize() >= 8 &&
                     format.blueBufferSize() >= 8,
                 qPrintable(QStringLiteral("%1/%2/%3")
                                .arg(format.redBufferSize())
                                .arg(format.greenBufferSize())
                                .arg(format.blueBufferSize())));
    }
    // The window asks for no alpha: Qt 5 passes on the 0 the program asks
    // for, Qt 6 gives every widget window "any" (-1) itself. Either way,
    // where the platform leaves the choice to us the window gets none;
    // Wayland's client-side decorations may need one.
    QVERIFY(window->windowHandle()->requestedFormat().alphaBufferSize() <= 0);
    const bool clientSideDecorations =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        !window->windowHandle()->frameMargins().isNull();
    if (!clientSideDecorations) {
        QCOMPARE(window->windowHandle()->format().alphaBufferSize(), 0);
    }
}

void tst_Opaque::grabbedFrameIsOpaque()
{
    FramesOnFailure frames;
    const QImage frame = frames.keep(view->grabFramebuffer());
    QVERIFY(!frame.isNull());
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (qAlpha(frame.pixel(x, y)) != 255) {
                QFAIL(qPrintable(QStringLiteral("alpha %1 at (%2, %3)")
                                     .arg(qAlpha(frame.pixel(x, y)))
                                     .arg(x)
                                     .arg(y)));
            }
        }
    }
}

// What the window composites is the viewport's frame object as GL holds it,
// alpha included, whatever format a grab converts it to.
void tst_Opaque::composedFrameIsOpaque()
{
    const QSize size = view->size() * view->devicePixelRatioF();
    std::vector<GLubyte> pixels(std::size_t(size.width()) * std::size_t(size.height()) * 4);
    view->makeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const QStringList errors = drainGlErrors();
    view->doneCurrent();
    QCOMPARE(errors, QStringList());
    FramesOnFailure frames;
    // GL's rows run upwards.
    frames.keep(
        QImage(pixels.data(), size.width(), size.height(), QImage::Format_RGBA8888).mirrored());

    std::size_t translucent = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        translucent += pixels[i] != 255 ? 1 : 0;
    }
    QCOMPARE(translucent, std::size_t(0));
}

void tst_Opaque::alphaZeroLinesKeepTheirColour_data()
{
    QTest::addColumn<QPointF>("cad");
    QTest::addColumn<QPoint>("across"); // the step that crosses the line
    QTest::addColumn<QRgb>("colour");

    QTest::newRow("square 2, right edge")
        << QPointF(100, 50) << QPoint(1, 0) << qRgb(255, 255, 255);
    QTest::newRow("square 1, top edge")
        << QPointF(-150, 100) << QPoint(0, 1) << qRgb(255, 255, 255);
    QTest::newRow("Y axis") << QPointF(0, 15) << QPoint(1, 0) << qRgb(255, 0, 0);
    QTest::newRow("X axis") << QPointF(15, 0) << QPoint(0, 1) << qRgb(0, 255, 0);
    QTest::newRow("background") << QPointF(50, 50 + 25) << QPoint(0, 0) << qRgb(0, 0, 0);
}

void tst_Opaque::alphaZeroLinesKeepTheirColour()
{
    QFETCH(QPointF, cad);
    QFETCH(QPoint, across);
    QFETCH(QRgb, colour);

    // A 2-pixel line covers the pixels either side of its centre, so one of
    // the three pixels across it lies wholly on the line.
    FramesOnFailure frames;
    const QImage frame = frames.keep(view->grabFramebuffer());
    const QPoint centre = pixelOf({cad.x(), cad.y(), 0}, frame);
    QList<QRgb> seen;
    for (int step = -1; step <= 1; ++step) {
        seen << frame.pixel(centre + step * across);
    }
    QVERIFY2(seen.contains(colour), qPrintable(QStringLiteral("%1 not among %2 %3 %4")
                                                   .arg(colour, 8, 16)
                                                   .arg(seen[0], 8, 16)
                                                   .arg(seen[1], 8, 16)
                                                   .arg(seen[2], 8, 16)));
}

QUELMAR_TEST_MAIN(tst_Opaque)
#include "tst_opaque.moc"
