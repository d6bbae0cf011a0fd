// The selection pass the viewport runs once its first frame is on screen,
// so that the first click does not wait for the driver: it must run after
// that frame, once, and leave nothing a user or a caller could notice.
#include "framesonfailure.h"
#include "glstate.h"
#include "inputevents.h"
#include "messagecapture.h"
#include "opengl.h"
#include "stdoutcapture.h"
#include "testmain.h"
#include "testtimeout.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include <GL/gl.h>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The context current at each switch into selection mode, in this process.
std::vector<QOpenGLContext *> selectionPasses;

} // namespace

// Every switch of the render mode passes through here on its way to GL, so
// the test sees selection passes that leave no other trace.
extern "C" GLint glRenderMode(GLenum mode)
{
    using RenderMode = GLint (*)(GLenum);
    static const auto forward = reinterpret_cast<RenderMode>(dlsym(RTLD_NEXT, "glRenderMode"));
    if (mode == GL_SELECT) {
        selectionPasses.push_back(QOpenGLContext::currentContext());
    }
    return forward(mode);
}

namespace {

// Runs a function from the event loop, ahead of everything posted at normal
// priority.
class Urgent : public QObject
{
public:
    explicit Urgent(std::function<void()> work) : work(std::move(work))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        work();
        return true;
    }

private:
    std::function<void()> work;
};

} // namespace

class tst_SelectionWarmUp : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void init();
    void cleanup();

    void runsOnceAfterFirstFramePresented();
    void isSilent();
    void leavesStateAsFound();
    void clickBeforeWarmUpMakesItNeedless();
    void waitsForFrameWithContextAndArea();

private:
    // What a test does at each moment around the first frame of a new main
    // window: as the frame has been swapped, from the event loop ahead of
    // what the frame queued (the warm-up), and once that has run.
    struct FirstFrameSteps
    {
        std::function<void(opengl *)> atFirstFrame = [](opengl *) {};
        std::function<void(opengl *)> beforeWarmUp = [](opengl *) {};
        std::function<void(opengl *)> afterWarmUp = [](opengl *) {};
    };
    void showWindow(const FirstFrameSteps &steps);

    std::unique_ptr<ViewportFixture> fixture;
};

void tst_SelectionWarmUp::initMain()
{
    // Block-buffered as on a pipe, even when run from a terminal.
    setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
}

void tst_SelectionWarmUp::init()
{
    selectionPasses.clear();
}

void tst_SelectionWarmUp::cleanup()
{
    fixture.reset();
}

void tst_SelectionWarmUp::showWindow(const FirstFrameSteps &steps)
{
    std::unique_ptr<Urgent> urgent;
    // A new viewport each time: the pass runs once in a viewport's life.
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InMainWindow);
    opengl *const view = fixture->view();
    QVERIFY(view != nullptr);

    bool checked = false;
    QMetaObject::Connection firstFrame;
    firstFrame = connect(view, &QOpenGLWidget::frameSwapped, this, [&] {
        disconnect(firstFrame);
        steps.atFirstFrame(view);
        urgent = std::make_unique<Urgent>([&] { steps.beforeWarmUp(view); });
        // Queued after the viewport's own reaction to this frame.
        QMetaObject::invokeMethod(
            this,
            [&] {
                steps.afterWarmUp(view);
                checked = true;
            },
            Qt::QueuedConnection);
    });
    QVERIFY(fixture->show());
    QVERIFY(QTest::qWaitFor([&] { return checked; }, testTimeout(10000)));
}

void tst_SelectionWarmUp::runsOnceAfterFirstFramePresented()
{
    std::size_t passesAtFirstFrame = 1;
    std::size_t passesAfterWarmUp = 0;
    QOpenGLContext *viewContext = nullptr;
    FirstFrameSteps steps;
    steps.atFirstFrame = [&](opengl *) { passesAtFirstFrame = selectionPasses.size(); };
    steps.afterWarmUp = [&](opengl *view) {
        passesAfterWarmUp = selectionPasses.size();
        viewContext = view->context();
    };
    showWindow(steps);
    QCOMPARE(passesAtFirstFrame, std::size_t(0));
    QCOMPARE(passesAfterWarmUp, std::size_t(1));
    QCOMPARE(selectionPasses.front(), viewContext);

    for (int frame = 0; frame < 5; ++frame) {
        QVERIFY(fixture->waitForFrame());
    }
    QCOMPARE(selectionPasses.size(), std::size_t(1));
}

void tst_SelectionWarmUp::isSilent()
{
    MessageCapture messages;
    StdoutCapture output;
    showWindow(FirstFrameSteps());
    QCOMPARE(selectionPasses.size(), std::size_t(1));
    fflush(stdout);
    QCOMPARE(output.takeWritten(), QByteArray());
    QCOMPARE(messages.allMessages(), QStringList());
}

void tst_SelectionWarmUp::leavesStateAsFound()
{
    GlState glBefore;
    GlState glAfter;
    ViewState viewBefore;
    ViewState viewAfter;
    QOffscreenSurface callerSurface;
    callerSurface.create();
    QOpenGLContext callerContext;
    QVERIFY(callerContext.create());
    QOpenGLContext *currentAfter = nullptr;
    QSurface *surfaceAfter = nullptr;

    FirstFrameSteps steps;
    steps.beforeWarmUp = [&](opengl *view) {
        // Matrices and a colour a frame would not leave, so that putting
        // back a frame's own would show.
        view->makeCurrent();
        glMatrixMode(GL_MODELVIEW);
        glTranslated(1, 2, 3);
        glMatrixMode(GL_PROJECTION);
        glColor4d(0.25, 0.5, 0.75, 1);
        glBefore = readGlState(view);
        viewBefore = viewStateVariables();
        // Whatever a caller has made current must be current again.
        callerContext.makeCurrent(&callerSurface);
    };
    steps.afterWarmUp = [&](opengl *view) {
        currentAfter = QOpenGLContext::currentContext();
        surfaceAfter = currentAfter ? currentAfter->surface() : nullptr;
        glAfter = readGlState(view);
        viewAfter = viewStateVariables();
    };
    showWindow(steps);
    FramesOnFailure frames;
    frames.keep(glBefore.pixels.mirrored(), QStringLiteral("before"));
    frames.keep(glAfter.pixels.mirrored(), QStringLiteral("after"));
    QCOMPARE(selectionPasses.size(), std::size_t(1));
    QCOMPARE(currentAfter, &callerContext);
    QCOMPARE(surfaceAfter, &callerSurface);
    QCOMPARE(glBefore.renderMode, GLint(GL_RENDER));
    QCOMPARE(glBefore.matrixMode, GLint(GL_PROJECTION));
    QVERIFY(!glBefore.pixels.isNull());
    QCOMPARE(glAfter.changesFrom(glBefore).join(QStringLiteral(", ")), QString());
    QCOMPARE(viewStateChanges(viewBefore, viewAfter), QStringList());
    callerContext.doneCurrent();
}

void tst_SelectionWarmUp::clickBeforeWarmUpMakesItNeedless()
{
    StdoutCapture output;
    MessageCapture messages;
    FirstFrameSteps steps;
    steps.atFirstFrame = [](opengl *view) {
        const QPointF emptySpace(view->width() / 4.0, view->height() * 0.9);
        sendMouse(view, QEvent::MouseButtonPress, emptySpace, Qt::LeftButton, Qt::LeftButton);
    };
    showWindow(steps);
    fflush(stdout);
    QCOMPARE(output.takeWritten(), QByteArray("0 hits\n"));
    QCOMPARE(selectionPasses.size(), std::size_t(1));
}

// A window started at its smallest leaves the viewport no area: it then
// swaps frames before it has a context, and the pass must wait for the
// first frame that has both.
void tst_SelectionWarmUp::waitsForFrameWithContextAndArea()
{
    // The view state of a program that has not sized a viewport yet.
    screen_pixel_widht = 0;
    screen_pixel_height = 0;
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InContainer, QSize(600, 0),
                                                QSize(800, 400));
    opengl *const view = fixture->view();
    bool reacted = false;
    std::size_t passesWithoutArea = 1;
    bool contextWithoutArea = true;
    QMetaObject::Connection firstFrame;
    firstFrame = connect(view, &QOpenGLWidget::frameSwapped, this, [&] {
        disconnect(firstFrame);
        // Queued after the viewport's own reaction to this frame.
        QMetaObject::invokeMethod(
            this,
            [&] {
                passesWithoutArea = selectionPasses.size();
                contextWithoutArea = view->context() != nullptr;
                reacted = true;
            },
            Qt::QueuedConnection);
    });
    QVERIFY(fixture->show());
    QVERIFY(QTest::qWaitFor([&] { return reacted; }, testTimeout(10000)));
    QVERIFY(!contextWithoutArea);
    QCOMPARE(passesWithoutArea, std::size_t(0));

    QVERIFY(fixture->resize(QSize(600, 300)));
    QVERIFY(QTest::qWaitFor([] { return !selectionPasses.empty(); }, testTimeout(10000)));
    QCOMPARE(selectionPasses.front(), view->context());
    for (int frame = 0; frame < 5; ++frame) {
        QVERIFY(fixture->waitForFrame());
    }
    QCOMPARE(selectionPasses.size(), std::size_t(1));
}

QUELMAR_TEST_MAIN(tst_SelectionWarmUp)
#include "tst_selectionwarmup.moc"
