// Random input on the real main window never breaks the view state: short
// runs of pointer and wheel events, double clicks, resizes and presets, and
// a failing run shrinks to the few events that break it.
#include "mainwindow.h"
#include "opengl.h"
#include "randominput.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"

#include <QAction>
#include <QLayout>
#include <QTest>

#include <rapidcheck.h>

#include <memory>
#include <vector>

class tst_NavigationProperty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomInputKeepsViewStateConsistent();

private:
    // Every run starts from the same place, so that a shrunk run replays.
    void startRun();

    std::unique_ptr<ViewportFixture> fixture;
};

void tst_NavigationProperty::initTestCase()
{
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InMainWindow);
    QVERIFY(fixture->show());
}

void tst_NavigationProperty::startRun()
{
    MainWindow *window = fixture->window();
    window->resize(1515, 769);
    window->centralWidget()->layout()->activate();
    for (const char *name : {"action_view_3d", "action_view_top"}) {
        window->findChild<QAction *>(QLatin1String(name))->setChecked(false);
    }
    fixture->resetView();
}

void tst_NavigationProperty::randomInputKeepsViewStateConsistent()
{
    const bool passed = rc::check("random input keeps the view state consistent", [this] {
        startRun();
        // Zoomed in first, by up to more steps than there are, so that runs
        // reach the closest zoom too.
        const int stepsIn = *rc::gen::inRange(0, 25);
        const auto inputs = *rc::gen::container<std::vector<RandomInput>>(genRandomInput());
        RandomInputDriver driver(*fixture);
        RandomInput zoomIn;
        zoomIn.kind = RandomInput::Wheel;
        zoomIn.where = QPointF(0.5, 0.5);
        zoomIn.angleDelta = QPoint(0, -120);
        for (int step = 0; step < stepsIn; ++step) {
            const QString problem = driver.apply(zoomIn);
            if (!problem.isEmpty()) {
                RC_FAIL(problem.toStdString());
            }
        }
        for (const RandomInput &input : inputs) {
            const QString problem = driver.apply(input);
            if (!problem.isEmpty()) {
                RC_FAIL(problem.toStdString());
            }
        }
        const QString problem = driver.settle();
        if (!problem.isEmpty()) {
            RC_FAIL(problem.toStdString());
        }
    });
    QVERIFY(passed);
}

QUELMAR_TEST_MAIN(tst_NavigationProperty)
#include "tst_navigation_property.moc"
