// Viewports without area and very small or very large ones: the view state
// stays finite, GL reports no error, and a size restores the reset view.
#include "glformat.h"
#include "inputevents.h"
#include "mainwindow.h"
#include "messagecapture.h"
#include "opengl.h"
#include "shownwindow.h"
#include "stdoutcapture.h"
#include "variables.h"
#include "viewstate.h"

#include <QLayout>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QtTest>

#include <GL/gl.h>
#include <cmath>
#include <memory>

namespace {

// The handlers under test are protected; a viewport of its own exposes them.
class ExposedViewport : public opengl
{
public:
    using opengl::opengl;
    using opengl::paintGL;
    using opengl::resizeGL;
};

// Drains the GL error flags of the widget's own context.
QList<GLenum> glErrors(QOpenGLWidget *widget)
{
    QList<GLenum> errors;
    widget->makeCurrent();
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        errors << error;
        if (errors.size() > 16) {
            break; // a lost context repeats its error for ever
        }
    }
    widget->doneCurrent();
    return errors;
}

// Everything but debug output: warnings from Qt or the GL layer.
QStringList nonDebugMessages(const MessageCapture &capture)
{
    QStringList messages = capture.allMessages();
    for (const QString &debug : capture.debugMessages()) {
        messages.removeOne(debug);
    }
    return messages;
}

struct PickReport
{
    int hits = -2;
    QStringList levels;
    QList<uint> ids;
};

PickReport parsePick(const QByteArray &written, const QStringList &debug)
{
    PickReport report;
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("^(-?\\d+) hits$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(written));
    if (count.hasMatch()) {
        report.hits = count.captured(1).toInt();
    }
    for (const QString &message : debug) {
        if (message.startsWith(QLatin1String(" Level : "))) {
            report.levels << message;
        } else if (message.startsWith(QLatin1String(" ID    : "))) {
            report.ids << message.mid(10).toUInt();
        }
    }
    return report;
}

} // namespace

class ViewportSizeTest : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        setApplicationSurfaceDefaults();
    }

private slots:
    void init();
    void cleanup();

    void viewportWithoutAreaSurvivesInput_data();
    void viewportWithoutAreaSurvivesInput();
    void windowAtItsMinimumKeepsStateFinite();
    void resizeWithoutAreaKeepsExtents_data();
    void resizeWithoutAreaKeepsExtents();
    void extremeSizesRenderAndPick_data();
    void extremeSizesRenderAndPick();

private:
    std::unique_ptr<MessageCapture> messages;
};

void ViewportSizeTest::init()
{
    gl_rotate_x = 0;
    gl_rotate_y = 0;
    gl_rotate_z = 0;
    messages.reset(new MessageCapture);
}

void ViewportSizeTest::cleanup()
{
    messages.reset();
}

void ViewportSizeTest::viewportWithoutAreaSurvivesInput_data()
{
    QTest::addColumn<QSize>("emptySize");
    QTest::addColumn<int>("heldButton");

    const struct
    {
        const char *name;
        QSize size;
    } sizes[] = {{"0 wide", QSize(0, 400)}, {"0 high", QSize(600, 0)}, {"0 x 0", QSize(0, 0)}};
    const struct
    {
        const char *name;
        Qt::MouseButton button;
    } gestures[] = {{"no button", Qt::NoButton},
                    {"middle drag", Qt::MiddleButton},
                    {"right drag", Qt::RightButton}};
    for (const auto &size : sizes) {
        for (const auto &gesture : gestures) {
            QTest::addRow("%s, %s", size.name, gesture.name) << size.size << int(gesture.button);
        }
    }
}

// The viewport vanishes inside the main window while a drag is held and
// input keeps coming; the window then gives it a size again.
void ViewportSizeTest::viewportWithoutAreaSurvivesInput()
{
    QFETCH(QSize, emptySize);
    QFETCH(int, heldButton);
    const auto held = Qt::MouseButton(heldButton);

    MainWindow window;
    opengl *view = showUntilFirstFrame(window);
    QVERIFY(view);
    QSignalSpy frames(view, &QOpenGLWidget::frameSwapped);
    QCOMPARE(glErrors(view), QList<GLenum>());

    // A rotation that must survive everything below.
    gl_rotate_x = -70;
    gl_rotate_z = 30;

    const QPointF start(view->width() / 2.0, view->height() / 2.0);
    sendMouse(view, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    if (held != Qt::NoButton) {
        sendMouse(view, QEvent::MouseButtonPress, start, held, held);
    }

    view->resize(emptySize);
    QCOMPARE(view->size(), emptySize);
    for (int step = 1; step <= 40; ++step) {
        const QPointF position = start + QPointF(7 * step, -5 * step);
        sendMouse(view, QEvent::MouseMove, position, Qt::NoButton, held);
        sendWheel(view, position, QPoint(0, step % 2 ? 120 : -120));
        sendWheel(view, position, QPoint(step % 3 ? -120 : 120, 0));
        if (step % 10 == 0) {
            view->update();
            QCoreApplication::processEvents();
        }
    }
    QTest::qWait(30);
    // A frame forced while the viewport has no area.
    view->grabFramebuffer();
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(glErrors(view), QList<GLenum>());

    if (held != Qt::NoButton) {
        sendMouse(view, QEvent::MouseButtonRelease, start, held, Qt::NoButton);
    }
    const double rotateX = gl_rotate_x;
    const double rotateY = gl_rotate_y;
    const double rotateZ = gl_rotate_z;

    // The layout hands the viewport its place back.
    window.centralWidget()->layout()->invalidate();
    window.centralWidget()->layout()->activate();
    const QSize restored = view->size();
    QVERIFY(!restored.isEmpty());
    frames.clear();
    QVERIFY(frames.wait());

    const double ratio = double(restored.width()) / double(restored.height());
    QCOMPARE(screen_pixel_widht, double(restored.width()));
    QCOMPARE(screen_pixel_height, double(restored.height()));
    QCOMPARE(screen_pixel_ratio, ratio);
    QCOMPARE(zoom_cad, 500.0);
    QCOMPARE(zoom_cad_left, 500.0);
    QCOMPARE(zoom_cad_right, 500.0);
    QCOMPARE(zoom_cad_top, 500.0 / ratio);
    QCOMPARE(zoom_cad_bottom, 500.0 / ratio);
    QCOMPARE(gl_rotate_x, rotateX);
    QCOMPARE(gl_rotate_y, rotateY);
    QCOMPARE(gl_rotate_z, rotateZ);

    const QImage frame = view->grabFramebuffer();
    QCOMPARE(frame.size(), restored * view->devicePixelRatioF());
    QCOMPARE(glErrors(view), QList<GLenum>());
    QCOMPARE(nonDebugMessages(*messages), QStringList());
}

// Shrinking the whole window as far as it goes.
void ViewportSizeTest::windowAtItsMinimumKeepsStateFinite()
{
    MainWindow window;
    opengl *view = showUntilFirstFrame(window);
    QVERIFY(view);
    QSignalSpy frames(view, &QOpenGLWidget::frameSwapped);

    window.resize(1, 1);
    QTRY_COMPARE(window.size(), window.minimumSizeHint().expandedTo(window.minimumSize()));
    QTest::qWait(50);
    // The tool bar and the margins take all the height there is.
    QCOMPARE(view->height(), 0);
    for (int step = 0; step < 20; ++step) {
        sendMouse(view, QEvent::MouseMove, QPointF(step, step), Qt::NoButton, Qt::NoButton);
        sendWheel(view, QPointF(step, step), QPoint(0, -120));
    }
    view->grabFramebuffer();
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(glErrors(view), QList<GLenum>());

    window.resize(1515, 769);
    QTRY_COMPARE(window.size(), QSize(1515, 769));
    frames.clear();
    QVERIFY(frames.wait());
    QCOMPARE(zoom_cad_left, 500.0);
    QCOMPARE(zoom_cad_top, 500.0 / (double(view->width()) / double(view->height())));
    QCOMPARE(glErrors(view), QList<GLenum>());
    QCOMPARE(nonDebugMessages(*messages), QStringList());
}

void ViewportSizeTest::resizeWithoutAreaKeepsExtents_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("0 wide") << 0 << 300;
    QTest::newRow("0 high") << 400 << 0;
    QTest::newRow("0 x 0") << 0 << 0;
}

// Qt skips resizeGL for an empty widget, but the handler itself must also
// cope with a size without area: no division by zero, nothing mapped.
void ViewportSizeTest::resizeWithoutAreaKeepsExtents()
{
    QFETCH(int, width);
    QFETCH(int, height);

    QWidget container;
    container.resize(500, 400);
    auto *view = new ExposedViewport(&container);
    view->setGeometry(0, 0, 400, 200);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QSignalSpy frames(view, &QOpenGLWidget::frameSwapped);
    QVERIFY(frames.wait());
    QCOMPARE(screen_pixel_ratio, 2.0);

    sendMouse(view, QEvent::MouseMove, QPointF(300, 50), Qt::NoButton, Qt::NoButton);
    sendWheel(view, QPointF(300, 50), QPoint(0, 120));
    const double left = zoom_cad_left;
    const double top = zoom_cad_top;
    const double cursorX = mouse_cad_pos_x;
    const double cursorY = mouse_cad_pos_y;

    view->makeCurrent();
    view->resizeGL(width, height);
    view->paintGL();
    view->doneCurrent();
    QCOMPARE(screen_pixel_widht, double(width));
    QCOMPARE(screen_pixel_height, double(height));
    QCOMPARE(screen_pixel_ratio, 2.0);
    QCOMPARE(zoom_cad_left, left);
    QCOMPARE(zoom_cad_top, top);

    // Nothing to map the cursor onto and nothing to pick.
    sendMouse(view, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(mouse_cad_pos_x, cursorX);
    QCOMPARE(mouse_cad_pos_y, cursorY);
    messages->clear();
    QByteArray written;
    {
        StdoutCapture output;
        sendMouse(view, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, Qt::NoButton);
        fflush(stdout);
        written = output.takeWritten();
    }
    QCOMPARE(written, QByteArray());
    QCOMPARE(messages->allMessages(), QStringList());

    sendWheel(view, QPointF(10, 10), QPoint(0, -120));
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(glErrors(view), QList<GLenum>());

    // The next real resize resets the view as always.
    view->resize(300, 100);
    QTRY_COMPARE(screen_pixel_ratio, 3.0);
    QCOMPARE(zoom_cad, 500.0);
    QCOMPARE(zoom_cad_left, 500.0);
    QCOMPARE(zoom_cad_bottom, 500.0 / 3.0);
}

void ViewportSizeTest::extremeSizesRenderAndPick_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QList<uint>>("expectedIds");
    QTest::addColumn<int>("expectedHits");

    // One pixel spans the whole view: the pick box covers every object and
    // the origin marker's record without a name.
    QTest::newRow("1 x 1") << QSize(1, 1) << QPoint(0, 0) << QList<uint>{1, 2, 3, 4} << 5;
    // CAD (100, 50), the middle of square 2's right edge.
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QPoint(2400, 1300) << QList<uint>{2} << 1;
}

void ViewportSizeTest::extremeSizesRenderAndPick()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, click);
    QFETCH(QList<uint>, expectedIds);
    QFETCH(int, expectedHits);

    QWidget container;
    container.resize(size.expandedTo(QSize(100, 100)));
    auto *view = new ExposedViewport(&container);
    view->setGeometry(QRect(QPoint(0, 0), size));
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QSignalSpy frames(view, &QOpenGLWidget::frameSwapped);
    QVERIFY(frames.wait());
    QCOMPARE(glErrors(view), QList<GLenum>());

    const QImage frame = view->grabFramebuffer();
    QCOMPARE(frame.size(), size * view->devicePixelRatioF());
    if (size.width() > 1000) {
        // Square 2's right edge at CAD x = 100 is drawn white.
        const QPoint edge = click * view->devicePixelRatioF();
        QCOMPARE(QColor(frame.pixel(edge)), QColor(Qt::white));
        QCOMPARE(QColor(frame.pixel(10, 10)), QColor(Qt::black));
    }

    messages->clear();
    QByteArray written;
    {
        // QtTest reports on stdout too: capture the pick alone.
        StdoutCapture output;
        sendMouse(view, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
        written = output.takeWritten();
    }
    const PickReport report = parsePick(written, messages->debugMessages());
    QCOMPARE(report.hits, expectedHits);
    QCOMPARE(report.levels.size(), expectedHits);
    QCOMPARE(report.ids, expectedIds);

    frames.clear();
    QVERIFY(frames.wait());
    QCOMPARE(nonFiniteViewState(), QStringList());
    QCOMPARE(glErrors(view), QList<GLenum>());
    QCOMPARE(nonDebugMessages(*messages), QStringList());
}

QTEST_MAIN(ViewportSizeTest)
#include "tst_viewportsize.moc"
