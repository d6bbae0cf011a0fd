// The main window's form: its children, their layout and the window's own
// handlers, the order the form builds in and the texts it translates.
#include "mainwindow.h"
#include "opengl.h"
#include "testmain.h"
#include "testtimeout.h"
#include "ui_mainwindow.h"
#include "variables.h"
#include "viewportfixture.h"
#include "viewportlookup.h"
#include "viewstate.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QDockWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QTranslator>
#include <QVector>
#include <QtTest>

#include <cstddef>
#include <map>
#include <memory>
#include <type_traits>

// The form record holds the window's children in this order, and nothing else.
static_assert(std::is_standard_layout_v<Ui_MainWindow>);
// decltype on the member compares its declared type, so swapping a pointer for a base or derived
// class stops the build here, even though its size and offset would stay the same.
static_assert(std::is_same_v<decltype(Ui_MainWindow::action_view_3d), QAction *>);
static_assert(std::is_same_v<decltype(Ui_MainWindow::action_view_top), QAction *>);
static_assert(std::is_same_v<decltype(Ui_MainWindow::centralWidget), QWidget *>);
static_assert(std::is_same_v<decltype(Ui_MainWindow::gridLayout), QGridLayout *>);
static_assert(std::is_same_v<decltype(Ui_MainWindow::openGLWidget), opengl *>);
static_assert(std::is_same_v<decltype(Ui_MainWindow::menuBar), QMenuBar *>);
static_assert(std::is_same_v<decltype(Ui_MainWindow::toolBar), QToolBar *>);
// Each member is one pointer, so member n starts at n * sizeof(void *) with no padding between:
// toolBar, the seventh, starts at 6 pointers, byte 48 where a pointer takes 8. Swapping two
// members breaks two of these lines. offsetof needs the standard layout asserted above.
static_assert(offsetof(Ui_MainWindow, action_view_3d) == 0);
static_assert(offsetof(Ui_MainWindow, action_view_top) == 1 * sizeof(void *));
static_assert(offsetof(Ui_MainWindow, centralWidget) == 2 * sizeof(void *));
static_assert(offsetof(Ui_MainWindow, gridLayout) == 3 * sizeof(void *));
static_assert(offsetof(Ui_MainWindow, openGLWidget) == 4 * sizeof(void *));
static_assert(offsetof(Ui_MainWindow, menuBar) == 5 * sizeof(void *));
static_assert(offsetof(Ui_MainWindow, toolBar) == 6 * sizeof(void *));
// The offsets alone would still hold if a member were added after toolBar; the total size is what
// rules that out.
static_assert(sizeof(Ui_MainWindow) == 7 * sizeof(void *));

namespace {

// Records every text the form passes through the translation function, and
// marks what it hands back, so a test sees which texts went through it.
class RecordingTranslator : public QTranslator
{
public:
    // Mutable because translate() is const in the base class and still has to append here.
    mutable QStringList calls;

    // Called for each text looked up while the translator is installed, whichever class asks for
    // it, so the context decides what is recorded.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // A null string means "no translation here", and Qt then goes on to other translators or
        // the source text. Texts of Qt's own widgets thus stay unmarked and out of the list.
        if (qstrcmp(context, "MainWindow") != 0) {
            return QString();
        }
        // A null disambiguation is spelled out so that it can be told from an empty one. For the
        // text "toolBar" without disambiguation or count the entry is "toolBar | no disambiguation
        // | -1".
        calls << QStringLiteral("%1 | %2 | %3")
                     .arg(QString::fromUtf8(sourceText))
                     .arg(disambiguation ? QString::fromUtf8(disambiguation)
                                         : QStringLiteral("no disambiguation"))
                     .arg(n);
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }

    // The base class counts a translator with no loaded data as empty, and installTranslator()
    // returns false for an empty one, which would fail the check in
    // textsGoThroughTheTranslationFunction().
    bool isEmpty() const override
    {
        return false;
    }
};

// The object names among an object's children, in the order they were added.
QStringList namedChildren(const QObject *parent)
{
    // Looks at direct children only, not at theirs. Unnamed objects are skipped, so a helper
    // object that Qt adds without a name doesn't disturb the expected lists.
    QStringList names;
    for (const QObject *child : parent->children()) {
        if (!child->objectName().isEmpty()) {
            names << child->objectName();
        }
    }
    return names;
}

// Counts timer events by timer id while installed as a filter on an object. It passes each event
// on to the base filter, which returns false, so the watched object still handles its timers as
// usual.
class TimerCounter : public QObject
{
public:
    // operator[] starts a missing id at 0, so both the first tick and a lookup before that tick
    // work without a check.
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

// One shown window serves the whole class, so a test that changes it has to put it back, as the
// tool bar toggle does. Tests that need a never shown or a translated window build their own. Qt
// Test runs the slots in the order they are declared, apart from the specially named ones.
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
    void menuBarIsEmptyAndSpansTheTop_data();
    void menuBarIsEmptyAndSpansTheTop();
    void toolBarSitsAtTheTop();
    void toolBarIsListedInTheWindowPopupMenu();
    void noStatusBarAndNoDockWidgets();
    void metaObjects();
    void keyEventsAreAcceptedAndChangeNothing_data();
    void keyEventsAreAcceptedAndChangeNothing();
    void windowTimerTicksEveryTenthOfASecondAndDoesNothing();
    void formCreatesItsChildrenInOrder();
    void textsGoThroughTheTranslationFunction();

private:
    // Keeps the shown window alive for all tests; the two raw pointers below are borrowed from it
    // and must not be deleted here.
    std::unique_ptr<ViewportFixture> fixture;
    MainWindow *window = nullptr;
    opengl *view = nullptr;
};

void tst_MainWindow::initTestCase()
{
    // InMainWindow puts the viewport inside a real MainWindow, which the layout tests depend on.
    // If show() fails, QVERIFY leaves with both pointers still null, and Qt Test then runs none of
    // the test functions.
    fixture = std::make_unique<ViewportFixture>(ViewportFixture::Host::InMainWindow);
    QVERIFY(fixture->show());
    window = fixture->window();
    view = fixture->view();
}

void tst_MainWindow::cleanupTestCase()
{
    // The fixture goes first, then the pointers borrowed from it, so nothing is left pointing at
    // destroyed widgets.
    fixture.reset();
    window = nullptr;
    view = nullptr;
}

void tst_MainWindow::childrenHaveTheirObjectNames_data()
{
    QTest::addColumn<QString>("objectName");
    // Matched with inherits(), so the name of a base class is enough. The viewport row uses this
    // and gives QOpenGLWidget.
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
    // The two actions' names, class and place: tst_presets' actionsOfTheToolBar.
}

void tst_MainWindow::childrenHaveTheirObjectNames()
{
    QFETCH(QString, objectName);
    QFETCH(QString, className);

    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    // Searches the whole tree below the window with QObject as the type, so it also finds the
    // layout, which is no widget, and the viewport inside the central widget.
    const QList<QObject *> found = window->findChildren<QObject *>(objectName);
    // Rules out a duplicate name as well as a missing one, and returns before first() is called on
    // an empty list.
    QCOMPARE(found.size(), 1);
    QObject *child = found.first();
    QVERIFY(child->inherits(className.toLatin1().constData()));
    // The viewport has no meta-object of its own, so check its C++ type.
    if (objectName == QLatin1String("openGLWidget")) {
        // dynamic_cast goes by C++ run-time type information, so it can tell the class from
        // QOpenGLWidget where the meta-object can't.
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
    // Preferred both ways is what a plain QWidget has as well; it is the viewport below that asks
    // for the spare room with Expanding.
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

    // qobject_cast gives null for a missing layout and for one of another type, so the QVERIFY
    // after it covers both cases.
    auto *grid = qobject_cast<QGridLayout *>(central->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
    QCOMPARE(grid->spacing(), 6);
    QCOMPARE(grid->contentsMargins(), QMargins(11, 11, 11, 11));
    // A single item in a grid of one row and one column: nothing shares the central area with the
    // viewport.
    QCOMPARE(grid->count(), 1);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->columnCount(), 1);

    QCOMPARE(findViewport(window), view);
    QVERIFY(grid->itemAtPosition(0, 0));
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), view);
    // An empty alignment lets the item fill its cell; with any alignment flag the layout could
    // keep the widget smaller than the cell.
    QCOMPARE(grid->itemAtPosition(0, 0)->alignment(), Qt::Alignment());
    QCOMPARE(view->parentWidget(), central);
    // The negative values move the right and bottom edges inwards. A central widget of 800 x 600
    // would give a viewport at (11, 11) of 778 x 578, that is 22 less each way.
    QCOMPARE(view->geometry(), central->rect().adjusted(11, 11, -11, -11));

    // The view state follows the viewport's size in logical pixels, as the
    // pointer events measure it, at any device pixel ratio.
    QCOMPARE(screen_pixel_widht, double(view->width()));
    QCOMPARE(screen_pixel_height, double(view->height()));
}

void tst_MainWindow::menuBarIsEmptyAndSpansTheTop_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("height"); // 0 where the window's layout decides

    // The window's layout moves the menu bar once shown, so the form's own
    // geometry is read from a window that never was.
    QTest::newRow("the form's, never shown") << false << 20;
    QTest::newRow("in the shown window") << true << 0;
}

void tst_MainWindow::menuBarIsEmptyAndSpansTheTop()
{
    QFETCH(bool, shown);
    QFETCH(int, height);

    std::unique_ptr<MainWindow> hidden;
    if (!shown) {
        // Built only for the row that needs it, and never shown, so no layout pass has moved the
        // menu bar yet. The unique_ptr also frees it when a check below returns early.
        hidden = std::make_unique<MainWindow>();
    }
    MainWindow *const host = shown ? window : hidden.get();
    auto *menuBar = host->findChild<QMenuBar *>("menuBar");
    QVERIFY(menuBar);
    // menuWidget() only reports what has been set, whereas QMainWindow::menuBar() would create a
    // menu bar if there were none and so hide its absence.
    QCOMPARE(host->menuWidget(), menuBar);
    QVERIFY(menuBar->actions().isEmpty());
    QVERIFY(menuBar->findChildren<QMenu *>().isEmpty());
    QCOMPARE(menuBar->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(menuBar->width(), host->width());
    // A height of 0 marks the row in which the style and layout choose the height, so there is no
    // fixed number to compare.
    if (height > 0) {
        QCOMPARE(menuBar->height(), height);
    }
}

void tst_MainWindow::toolBarSitsAtTheTop()
{
    auto *toolBar = window->findChild<QToolBar *>("toolBar");
    QVERIFY(toolBar);
    QCOMPARE(window->findChildren<QToolBar *>().size(), 1);
    QCOMPARE(window->toolBarArea(toolBar), Qt::TopToolBarArea);
    // The title is also the text of the tool bar's toggle action, by which
    // toolBarIsListedInTheWindowPopupMenu() finds its entry.
    QCOMPARE(toolBar->windowTitle(), QStringLiteral("toolBar"));
    QVERIFY(toolBar->isVisible());
    QVERIFY(toolBar->isMovable());
    QVERIFY(toolBar->isFloatable());
    QCOMPARE(toolBar->allowedAreas(), Qt::AllToolBarAreas);

    // Between the menu bar and the central area.
    auto *menuBar = window->findChild<QMenuBar *>("menuBar");
    // All these rectangles are in the window's coordinates. QRect::bottom() is top + height - 1: a
    // menu bar 20 high at y = 0 has its bottom at 19, and a tool bar right below it starts at 20.
    QVERIFY(toolBar->geometry().top() >= menuBar->geometry().bottom());
    QVERIFY(toolBar->geometry().bottom() < window->centralWidget()->geometry().top());
}

void tst_MainWindow::toolBarIsListedInTheWindowPopupMenu()
{
    // createPopupMenu() returns a new menu that belongs to the caller, or null if there is nothing
    // to list. The scoped pointer deletes it on every way out.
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
    // On failure the message lists the texts that were found, which shows whether the entry is
    // missing or merely named differently.
    QVERIFY2(toggle, qPrintable(texts.join(", ")));

    // The entry hides the tool bar and brings it back.
    auto *toolBar = window->findChild<QToolBar *>("toolBar");
    QVERIFY(toggle->isCheckable());
    QVERIFY(toggle->isChecked());
    // trigger() flips the check mark and with it the tool bar's visibility at once, so no event
    // processing is needed. The second trigger restores the window for the tests that follow.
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
    // The count includes inherited properties and the offset is the number of inherited ones, so
    // equal values mean that the class declares none itself. The next two lines use the same rule.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    // Exactly the two preset slots, private, in this order.
    QStringList methods;
    // Indices below methodOffset() belong to the base classes, so the loop sees only what
    // MainWindow declares itself.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        QCOMPARE(meta.method(i).methodType(), QMetaMethod::Slot);
        QCOMPARE(meta.method(i).access(), QMetaMethod::Private);
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    }
    // The names follow the on_<object name>_<signal> pattern that
    // QMetaObject::connectSlotsByName() matches, so renaming a slot or its action breaks such a
    // connection without any compile error.
    QCOMPARE(methods,
             QStringList({"on_action_view_3d_toggled(bool)", "on_action_view_top_toggled(bool)"}));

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
    // Key and modifiers travel as int, a type Qt's meta-type system knows already, and the test
    // turns the modifiers back into flags.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toViewport");

    QTest::newRow("letter, window") << int(Qt::Key_A) << "a" << int(Qt::NoModifier) << false;
    QTest::newRow("letter, viewport") << int(Qt::Key_Z) << "z" << int(Qt::NoModifier) << true;
    QTest::newRow("plus, viewport") << int(Qt::Key_Plus) << "+" << int(Qt::NoModifier) << true;
    QTest::newRow("arrow, viewport") << int(Qt::Key_Left) << "" << int(Qt::NoModifier) << true;
    QTest::newRow("escape, window") << int(Qt::Key_Escape) << "" << int(Qt::NoModifier) << false;
    QTest::newRow("return, window") << int(Qt::Key_Return) << "\r" << int(Qt::NoModifier) << false;
    QTest::newRow("ctrl+w, window") << int(Qt::Key_W) << "" << int(Qt::ControlModifier) << false;
    // Ctrl+W, Escape and Alt+F4 are keys that often close something. The events go straight to the
    // widget, so the desktop's own shortcuts play no part in the result.
    QTest::newRow("alt+f4, viewport") << int(Qt::Key_F4) << "" << int(Qt::AltModifier) << true;
}

void tst_MainWindow::keyEventsAreAcceptedAndChangeNothing()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, toViewport);

    // The cast gives both branches the common type QWidget *; the two pointer types don't convert
    // to each other.
    QWidget *target = toViewport ? static_cast<QWidget *>(view) : window;
    const ViewState before = viewStateVariables();
    const QRect geometryBefore = window->geometry();

    // The viewport ignores keys, so they travel up to the window.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    // sendEvent() delivers before it returns and doesn't take ownership, so the event can live on
    // the stack and be asked afterwards whether it was accepted.
    QCoreApplication::sendEvent(target, &press);
    QVERIFY(press.isAccepted());
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(target, &release);
    QVERIFY(release.isAccepted());
    // Lets anything the handlers may have posted, such as a deferred change, take effect before
    // the state is compared.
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
    // Only timers registered for the window object itself are listed, not those of its children.
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(window);
    for (const QAbstractEventDispatcher::TimerInfo &timer : timers) {
        intervals << QString::number(timer.interval);
        // Qt's timer ids are never 0, so 0 can stand for "not found" in the check below.
        if (timer.interval == 100 && timer.timerType == Qt::CoarseTimer) {
            windowTimer = timer.timerId;
        }
    }
    QVERIFY2(windowTimer != 0, qPrintable(intervals.join(", ")));

    TimerCounter counter;
    window->installEventFilter(&counter);
    const ViewState before = viewStateVariables();
    // Processes events while it waits. Three ticks of 100 ms take about 0.3 s, so the limit only
    // matters when none arrive. If it runs out, the test returns early, and destroying the counter
    // removes it as a filter.
    QTRY_VERIFY_WITH_TIMEOUT(counter.ticksPerTimer[windowTimer] >= 3, testTimeout(5000));
    window->removeEventFilter(&counter);
    QCOMPARE(viewStateChanges(before, viewStateVariables()), QStringList());
}

void tst_MainWindow::formCreatesItsChildrenInOrder()
{
    // A parent lists its children in the order they were created. Read from
    // a window that was never shown, before anything else could add any.
    MainWindow fresh;
    // The base class's own layout comes before anything of the form's.
    QVERIFY(!fresh.children().isEmpty());
    QCOMPARE(fresh.children().first(), fresh.layout());
    // The base class's layout has a name too and comes first, so mid(1) drops it. The grid layout
    // and the viewport don't appear here because they are children of the central widget.
    QCOMPARE(namedChildren(&fresh).mid(1), QStringList({"action_view_3d", "action_view_top",
                                                        "centralWidget", "menuBar", "toolBar"}));
    QWidget *central = fresh.findChild<QWidget *>(QStringLiteral("centralWidget"));
    QVERIFY(central);
    // The layout comes first, then the viewport it holds.
    QCOMPARE(namedChildren(central), QStringList({"gridLayout", "openGLWidget"}));
}

void tst_MainWindow::textsGoThroughTheTranslationFunction()
{
    RecordingTranslator translator;
    // The translator has to be in place before the window is built, because the constructor looks
    // its texts up.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    std::unique_ptr<MainWindow> translated = std::make_unique<MainWindow>();
    // Taken out right after the constructor, so the list holds only what building the window asked
    // for. The window keeps the texts it was given.
    QCoreApplication::removeTranslator(&translator);

    // In the window's context, with no disambiguation and no count, in the
    // order the form sets them.
    QCOMPARE(
        translator.calls,
        QStringList({"Quelmar Cad Cam | no disambiguation | -1", "view_3d | no disambiguation | -1",
                     "view 3d | no disambiguation | -1", "view_top | no disambiguation | -1",
                     "view top | no disambiguation | -1", "toolBar | no disambiguation | -1"}));
    // And what the translation gives is what shows.
    QCOMPARE(translated->windowTitle(), QStringLiteral("<Quelmar Cad Cam>"));
    // Text and tool tip differ only in the underscore, "view_3d" and "view 3d", so checking both
    // shows that neither was set from the other's source.
    auto *action3d = translated->findChild<QAction *>(QStringLiteral("action_view_3d"));
    auto *actionTop = translated->findChild<QAction *>(QStringLiteral("action_view_top"));
    QVERIFY(action3d && actionTop);
    QCOMPARE(action3d->text(), QStringLiteral("<view_3d>"));
    QCOMPARE(action3d->toolTip(), QStringLiteral("<view 3d>"));
    QCOMPARE(actionTop->text(), QStringLiteral("<view_top>"));
    QCOMPARE(actionTop->toolTip(), QStringLiteral("<view top>"));
    QCOMPARE(translated->findChild<QToolBar *>(QStringLiteral("toolBar"))->windowTitle(),
             QStringLiteral("<toolBar>"));
}

// The include below is needed because a class with Q_OBJECT is declared in a .cpp file, where
// moc's output has to be compiled in with it.
QUELMAR_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
