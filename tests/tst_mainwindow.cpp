// The main window's form: its children, their layout and the window's own
// handlers, checked on the shown window and on the code uic generated.
#include "mainwindow.h"
#include "opengl.h"
#include "testmain.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewstate.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QVector>
#include <QtTest>

#include <map>
#include <memory>

namespace {

class TimerCounter : public QObject
{
public:
    std::map<int, int> ticksPerTimer;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            ++ticksPerTimer[static_cast<QTimerEvent *>(event)->timerId()];
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void childrenHaveTheirObjectNames_data();
    void childrenHaveTheirObjectNames();
    void windowTitleSizeAndModality();
    void sizePolicies();
    void viewportFillsTheCentralAreaInsideTheMargins();
    void menuBarIsEmptyAndKeepsTheFormGeometryUntilShown();
    void menuBarSpansTheTopOfTheShownWindow();
    void toolBarSitsAtTheTopWithTheViewActions();
    void toolBarIsListedInTheWindowPopupMenu();
    void noStatusBarAndNoDockWidgets();
    void metaObjects();
    void keyEventsAreAcceptedAndChangeNothing_data();
    void keyEventsAreAcceptedAndChangeNothing();
    void windowTimerTicksEveryTenthOfASecondAndDoesNothing();
    void generatedFormDeclaresFieldsInOrder();
    void generatedSetupUiBuildsInOrder();

private:
    std::unique_ptr<ViewportFixture> fixture;
    MainWindow *window = nullptr;
    opengl *view = nullptr;
};

void tst_MainWindow::initTestCase()
{
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InMainWindow);
    QVERIFY(fixture->show());
    window = fixture->window();
    view = fixture->view();
}

void tst_MainWindow::cleanupTestCase()
{
    fixture.reset();
    window = nullptr;
    view = nullptr;
}

void tst_MainWindow::childrenHaveTheirObjectNames_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("className");

    QTest::newRow("central widget") << "centralWidget"
                                    << "QWidget";
    QTest::newRow("grid layout") << "gridLayout"
                                 << "QGridLayout";
    QTest::newRow("viewport") << "openGLWidget"
                              << "QOpenGLWidget";
    QTest::newRow("menu bar") << "menuBar"
                              << "QMenuBar";
    QTest::newRow("tool bar") << "toolBar"
                              << "QToolBar";
    QTest::newRow("3d action") << "action_view_3d"
                               << "QAction";
    QTest::newRow("top action") << "action_view_top"
                                << "QAction";
}

void tst_MainWindow::childrenHaveTheirObjectNames()
{
    QFETCH(QString, objectName);
    QFETCH(QString, className);

    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    const QList<QObject *> found = window->findChildren<QObject *>(objectName);
    QCOMPARE(found.size(), 1);
    QObject *child = found.first();
    QVERIFY(child->inherits(className.toLatin1().constData()));
    // The viewport has no meta-object of its own, so check its C++ type.
    if (objectName == QLatin1String("openGLWidget")) {
        QVERIFY(dynamic_cast<opengl *>(child) != nullptr);
    }
}

void tst_MainWindow::windowTitleSizeAndModality()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Quelmar Cad Cam"));
    QCOMPARE(window->size(), QSize(1515, 769));
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->layoutDirection(), Qt::LeftToRight);
    QVERIFY(!window->autoFillBackground());
    QVERIFY(window->styleSheet().isEmpty());
}

void tst_MainWindow::sizePolicies()
{
    const QSizePolicy windowPolicy = window->sizePolicy();
    QCOMPARE(windowPolicy.horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(windowPolicy.verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(windowPolicy.horizontalStretch(), 0);
    QCOMPARE(windowPolicy.verticalStretch(), 0);

    const QSizePolicy viewportPolicy = view->sizePolicy();
    QCOMPARE(viewportPolicy.horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(viewportPolicy.verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(viewportPolicy.horizontalStretch(), 0);
    QCOMPARE(viewportPolicy.verticalStretch(), 0);
    QCOMPARE(view->layoutDirection(), Qt::LeftToRight);
    QVERIFY(!view->autoFillBackground());
    QVERIFY(view->styleSheet().isEmpty());
}

void tst_MainWindow::viewportFillsTheCentralAreaInsideTheMargins()
{
    QWidget *central = window->centralWidget();
    QVERIFY(central);
    QCOMPARE(central->objectName(), QStringLiteral("centralWidget"));

    auto *grid = qobject_cast<QGridLayout *>(central->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
    QCOMPARE(grid->spacing(), 6);
    QCOMPARE(grid->contentsMargins(), QMargins(11, 11, 11, 11));
    QCOMPARE(grid->count(), 1);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->columnCount(), 1);

    QCOMPARE(view, window->findChild<opengl *>("openGLWidget"));
    QVERIFY(grid->itemAtPosition(0, 0));
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), view);
    QCOMPARE(grid->itemAtPosition(0, 0)->alignment(), Qt::Alignment());
    QCOMPARE(view->parentWidget(), central);
    QCOMPARE(view->geometry(), central->rect().adjusted(11, 11, -11, -11));

    // The view state follows the viewport's size in logical pixels, as the
    // pointer events measure it, at any device pixel ratio.
    QCOMPARE(screen_pixel_widht, double(view->width()));
    QCOMPARE(screen_pixel_height, double(view->height()));
}

void tst_MainWindow::menuBarIsEmptyAndKeepsTheFormGeometryUntilShown()
{
    // The window's layout moves the menu bar once shown, so read the form's
    // own geometry from a window that never was.
    MainWindow hidden;
    auto *menuBar = hidden.findChild<QMenuBar *>("menuBar");
    QVERIFY(menuBar);
    QCOMPARE(hidden.menuWidget(), menuBar);
    QCOMPARE(menuBar->geometry(), QRect(0, 0, 1515, 20));
    QVERIFY(menuBar->actions().isEmpty());
    QVERIFY(menuBar->findChildren<QMenu *>().isEmpty());
}

void tst_MainWindow::menuBarSpansTheTopOfTheShownWindow()
{
    auto *menuBar = window->findChild<QMenuBar *>("menuBar");
    QVERIFY(menuBar);
    QCOMPARE(window->menuWidget(), menuBar);
    QVERIFY(menuBar->actions().isEmpty());
    QCOMPARE(menuBar->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(menuBar->width(), window->width());
}

void tst_MainWindow::toolBarSitsAtTheTopWithTheViewActions()
{
    auto *toolBar = window->findChild<QToolBar *>("toolBar");
    QVERIFY(toolBar);
    QCOMPARE(window->findChildren<QToolBar *>().size(), 1);
    QCOMPARE(window->toolBarArea(toolBar), Qt::TopToolBarArea);
    QCOMPARE(toolBar->windowTitle(), QStringLiteral("toolBar"));
    QVERIFY(toolBar->isVisible());
    QVERIFY(toolBar->isMovable());
    QVERIFY(toolBar->isFloatable());
    QCOMPARE(toolBar->allowedAreas(), Qt::AllToolBarAreas);

    const QList<QAction *> actions = toolBar->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->objectName(), QStringLiteral("action_view_3d"));
    QCOMPARE(actions.at(1)->objectName(), QStringLiteral("action_view_top"));
    for (QAction *action : actions) {
        QCOMPARE(action->parent(), window);
    }

    // Between the menu bar and the central area.
    auto *menuBar = window->findChild<QMenuBar *>("menuBar");
    QVERIFY(toolBar->geometry().top() >= menuBar->geometry().bottom());
    QVERIFY(toolBar->geometry().bottom() < window->centralWidget()->geometry().top());
}

void tst_MainWindow::toolBarIsListedInTheWindowPopupMenu()
{
    QScopedPointer<QMenu> menu(window->createPopupMenu());
    QVERIFY(menu);
    QStringList texts;
    QAction *toggle = nullptr;
    for (QAction *action : menu->actions()) {
        texts << action->text();
        if (action->text() == QLatin1String("toolBar")) {
            toggle = action;
        }
    }
    QVERIFY2(toggle, qPrintable(texts.join(", ")));

    // The entry hides the tool bar and brings it back.
    auto *toolBar = window->findChild<QToolBar *>("toolBar");
    QVERIFY(toggle->isChecked());
    toggle->trigger();
    QVERIFY(!toolBar->isVisible());
    toggle->trigger();
    QVERIFY(toolBar->isVisible());
    QCOMPARE(window->toolBarArea(toolBar), Qt::TopToolBarArea);
}

void tst_MainWindow::metaObjects()
{
    const QMetaObject &meta = MainWindow::staticMetaObject;
    QCOMPARE(window->metaObject(), &meta);
    QCOMPARE(meta.className(), "MainWindow");
    QCOMPARE(meta.superClass(), &QMainWindow::staticMetaObject);
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        QCOMPARE(meta.method(i).methodType(), QMetaMethod::Slot);
        QCOMPARE(meta.method(i).access(), QMetaMethod::Private);
    }

    // The viewport declares nothing for the meta-object system.
    QCOMPARE(view->metaObject(), &QOpenGLWidget::staticMetaObject);
}

void tst_MainWindow::noStatusBarAndNoDockWidgets()
{
    // QMainWindow::statusBar() would create one, so look for it instead.
    QCOMPARE(window->findChild<QStatusBar *>(), nullptr);
    QVERIFY(window->findChildren<QDockWidget *>().isEmpty());
}

void tst_MainWindow::keyEventsAreAcceptedAndChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toViewport");

    QTest::newRow("letter, window") << int(Qt::Key_A) << "a" << int(Qt::NoModifier) << false;
    QTest::newRow("letter, viewport") << int(Qt::Key_Z) << "z" << int(Qt::NoModifier) << true;
    QTest::newRow("plus, viewport") << int(Qt::Key_Plus) << "+" << int(Qt::NoModifier) << true;
    QTest::newRow("arrow, viewport") << int(Qt::Key_Left) << "" << int(Qt::NoModifier) << true;
    QTest::newRow("escape, window") << int(Qt::Key_Escape) << "" << int(Qt::NoModifier) << false;
    QTest::newRow("return, window") << int(Qt::Key_Return) << "\r" << int(Qt::NoModifier) << false;
    QTest::newRow("ctrl+w, window") << int(Qt::Key_W) << "" << int(Qt::ControlModifier) << false;
    QTest::newRow("alt+f4, viewport") << int(Qt::Key_F4) << "" << int(Qt::AltModifier) << true;
}

void tst_MainWindow::keyEventsAreAcceptedAndChangeNothing()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, toViewport);

    QWidget *target = toViewport ? static_cast<QWidget *>(view) : window;
    const ViewState before = viewStateVariables();
    const QRect geometryBefore = window->geometry();

    // The viewport ignores keys, so they travel up to the window.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(target, &press);
    QVERIFY(press.isAccepted());
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(target, &release);
    QVERIFY(release.isAccepted());
    QCoreApplication::processEvents();

    QCOMPARE(viewStateChanges(before, viewStateVariables()), QStringList());
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry(), geometryBefore);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quelmar Cad Cam"));
}

void tst_MainWindow::windowTimerTicksEveryTenthOfASecondAndDoesNothing()
{
    // The interval as the event dispatcher holds it, rather than timed ticks.
    int windowTimer = 0;
    QStringList intervals;
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(window);
    for (const QAbstractEventDispatcher::TimerInfo &timer : timers) {
        intervals << QString::number(timer.interval);
        if (timer.interval == 100 && timer.timerType == Qt::CoarseTimer) {
            windowTimer = timer.timerId;
        }
    }
    QVERIFY2(windowTimer != 0, qPrintable(intervals.join(", ")));

    TimerCounter counter;
    window->installEventFilter(&counter);
    const ViewState before = viewStateVariables();
    QTRY_VERIFY(counter.ticksPerTimer[windowTimer] >= 3);
    window->removeEventFilter(&counter);
    QCOMPARE(viewStateChanges(before, viewStateVariables()), QStringList());
}

void tst_MainWindow::generatedFormDeclaresFieldsInOrder()
{
    QFile header(QStringLiteral(GENERATED_FORM_HEADER));
    QVERIFY2(header.open(QIODevice::ReadOnly | QIODevice::Text), GENERATED_FORM_HEADER);
    const QString source = QString::fromUtf8(header.readAll());

    const int classStart = source.indexOf(QLatin1String("class Ui_MainWindow"));
    QVERIFY(classStart >= 0);
    const int setupStart = source.indexOf(QLatin1String("void setupUi("), classStart);
    QVERIFY(setupStart > classStart);
    const QString declarations = source.mid(classStart, setupStart - classStart);

    QStringList fields;
    QStringList types;
    const QRegularExpression field(QStringLiteral("^\\s*(\\w+)\\s*\\*\\s*(\\w+);"),
                                   QRegularExpression::MultilineOption);
    auto matches = field.globalMatch(declarations);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        types << match.captured(1);
        fields << match.captured(2);
    }
    QCOMPARE(fields, QStringList({"action_view_3d", "action_view_top", "centralWidget",
                                  "gridLayout", "openGLWidget", "menuBar", "toolBar"}));
    QCOMPARE(types, QStringList({"QAction", "QAction", "QWidget", "QGridLayout", "opengl",
                                 "QMenuBar", "QToolBar"}));
}

void tst_MainWindow::generatedSetupUiBuildsInOrder()
{
    QFile header(QStringLiteral(GENERATED_FORM_HEADER));
    QVERIFY2(header.open(QIODevice::ReadOnly | QIODevice::Text), GENERATED_FORM_HEADER);
    // One space between tokens, so statements are found whatever the layout.
    const QString source = QString::fromUtf8(header.readAll()).simplified();

    const int setupStart = source.indexOf(QLatin1String("void setupUi(QMainWindow *MainWindow)"));
    QVERIFY(setupStart >= 0);
    const int setupEnd = source.indexOf(QLatin1String("} // setupUi"), setupStart);
    QVERIFY(setupEnd > setupStart);
    const QString setupUi = source.mid(setupStart, setupEnd - setupStart);

    // Each statement must come after the one before it.
    const QStringList steps = {
        "if (MainWindow->objectName().isEmpty()) "
        "MainWindow->setObjectName(QString::fromUtf8(\"MainWindow\"));",
        "MainWindow->setWindowModality(Qt::ApplicationModal);",
        "MainWindow->resize(1515, 769);",
        "QSizePolicy sizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);",
        "sizePolicy.setHorizontalStretch(0);",
        "sizePolicy.setVerticalStretch(0);",
        "sizePolicy.setHeightForWidth(MainWindow->sizePolicy().hasHeightForWidth());",
        "MainWindow->setSizePolicy(sizePolicy);",
        "MainWindow->setLayoutDirection(Qt::LeftToRight);",
        "MainWindow->setAutoFillBackground(false);",
        "MainWindow->setStyleSheet(QString::fromUtf8(\"\"));",
        "action_view_3d = new QAction(MainWindow);",
        "action_view_top = new QAction(MainWindow);",
        "centralWidget = new QWidget(MainWindow);",
        "centralWidget->setObjectName(QString::fromUtf8(\"centralWidget\"));",
        "gridLayout = new QGridLayout(centralWidget);",
        "gridLayout->setSpacing(6);",
        "gridLayout->setContentsMargins(11, 11, 11, 11);",
        "gridLayout->setObjectName(QString::fromUtf8(\"gridLayout\"));",
        "openGLWidget = new opengl(centralWidget);",
        "openGLWidget->setObjectName(QString::fromUtf8(\"openGLWidget\"));",
        "QSizePolicy sizePolicy1(QSizePolicy::Expanding, QSizePolicy::Expanding);",
        "sizePolicy1.setHeightForWidth(openGLWidget->sizePolicy().hasHeightForWidth());",
        "openGLWidget->setSizePolicy(sizePolicy1);",
        "openGLWidget->setLayoutDirection(Qt::LeftToRight);",
        "openGLWidget->setAutoFillBackground(false);",
        "openGLWidget->setStyleSheet(QString::fromUtf8(\"\"));",
        "gridLayout->addWidget(openGLWidget, 0, 0, 1, 1);",
        "MainWindow->setCentralWidget(centralWidget);",
        "menuBar = new QMenuBar(MainWindow);",
        "menuBar->setObjectName(QString::fromUtf8(\"menuBar\"));",
        "menuBar->setGeometry(QRect(0, 0, 1515, 20));",
        "MainWindow->setMenuBar(menuBar);",
        "toolBar = new QToolBar(MainWindow);",
        "toolBar->setObjectName(QString::fromUtf8(\"toolBar\"));",
        "MainWindow->addToolBar(Qt::TopToolBarArea, toolBar);",
        "toolBar->addAction(action_view_3d);",
        "toolBar->addAction(action_view_top);",
        "retranslateUi(MainWindow);",
        "QMetaObject::connectSlotsByName(MainWindow);",
    };
    int position = 0;
    QString previous = QStringLiteral("the start of setupUi");
    for (const QString &step : steps) {
        const int found = setupUi.indexOf(step, position);
        QVERIFY2(found >= 0,
                 qPrintable(QStringLiteral("\"%1\" missing or before \"%2\"").arg(step, previous)));
        position = found + step.size();
        previous = step;
    }

    // The texts go through the translation function in the window's context.
    const int retranslateStart = source.indexOf(QLatin1String("void retranslateUi("));
    QVERIFY(retranslateStart >= 0);
    const QString retranslateUi = source.mid(retranslateStart);
    QVERIFY(retranslateUi.contains(
        QLatin1String("MainWindow->setWindowTitle(QCoreApplication::translate(\"MainWindow\", "
                      "\"Quelmar Cad Cam\", nullptr));")));
    QVERIFY(retranslateUi.contains(QLatin1String(
        "toolBar->setWindowTitle(QCoreApplication::translate(\"MainWindow\", \"toolBar\", "
        "nullptr));")));
}

QUELMAR_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
