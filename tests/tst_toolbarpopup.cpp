// The shipped program driven from the X server as a user would: hide the
// tool bar through the main window's pop-up, bring the pop-up back with a
// right click, show the tool bar again and use a view preset. In a plain
// session, and in one with a global menu, to which the toolkit would hand
// the menu bar and so take the strip away that the pop-up opens on.
#include "programfixture.h"
#include "sessionbus.h"
#include "xdotool.h"

#include <QProcess>
#include <QTest>

#include <memory>

class tst_ToolBarPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void toolBarComesBackThroughThePopup_data();
    void toolBarComesBackThroughThePopup();

private:
    QByteArray pickAt(const QPoint &inWindow);
    bool chooseToolBarInPopupAfterRightClickAt(const QPoint &inWindow);

    std::unique_ptr<ProgramFixture> program;
    std::unique_ptr<SessionBus> bus;
    QProcess registrar;
};

void tst_ToolBarPopup::initTestCase()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
}

void tst_ToolBarPopup::cleanup()
{
    program.reset();
    if (registrar.state() != QProcess::NotRunning) {
        registrar.kill();
        registrar.waitForFinished();
    }
    bus.reset();
}

// A left click, answered by the pick's count line.
QByteArray tst_ToolBarPopup::pickAt(const QPoint &inWindow)
{
    return program->click(inWindow, 1) ? program->nextOutputLine() : QByteArray();
}

// The pop-up is a window of its own; its only entry is the tool bar's.
bool tst_ToolBarPopup::chooseToolBarInPopupAfterRightClickAt(const QPoint &inWindow)
{
    if (!program->click(inWindow, 3)) {
        return false;
    }
    QByteArray popup;
    bool known = false;
    const auto popupShown = [&] {
        for (const QByteArray &window : visibleWindowsOf(program->process().processId(), &known)) {
            if (window != program->window()) {
                popup = window;
                return true;
            }
        }
        return false;
    };
    if (!program->waitUntil(popupShown)) {
        qWarning("no pop-up opened");
        return false;
    }
    const QRect entry = windowGeometry(popup);
    if (!entry.isValid() || !clickAt(entry.center(), 1)) {
        return false;
    }
    return program->waitUntil([&] { return !popupShown() && known; });
}

void tst_ToolBarPopup::toolBarComesBackThroughThePopup_data()
{
    QTest::addColumn<bool>("sessionBus");
    QTest::addColumn<bool>("globalMenu");
    QTest::newRow("as the tests run") << false << false;
    QTest::newRow("session bus") << true << false;
    QTest::newRow("session bus with a global menu") << true << true;
}

void tst_ToolBarPopup::toolBarComesBackThroughThePopup()
{
    QFETCH(bool, sessionBus);
    QFETCH(bool, globalMenu);

    program = std::make_unique<ProgramFixture>();
    if (sessionBus) {
        const QString missing = SessionBus::missingTools();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable("needs a session bus (scripts/install-deps.sh test): " + missing));
        }
        bus = std::make_unique<SessionBus>();
        QVERIFY2(bus->start(), qPrintable(bus->error()));
        program->process().setProcessEnvironment(bus->environment());
    }
    if (globalMenu) {
        QVERIFY2(bus->startService(registrar, QStringLiteral(APPMENUREGISTRAR_SCRIPT)),
                 qPrintable(bus->error()));
    }
    QVERIFY2(program->start(), qPrintable(program->error()));
    QVERIFY2(program->waitForWindow(), qPrintable(program->error()));
    QVERIFY2(program->waitForFirstFrame(), qPrintable(program->error()));
    const QRect window(QPoint(0, 0), program->geometry().size());

    // The 20-pixel menu bar, the tool bar below it (about 40 pixels under
    // the default style) with the 3D preset first, then the viewport inside
    // margins of 11 pixels, which shows 1000 CAD units across.
    const QPoint onMenuBar = window.topLeft() + QPoint(window.width() / 2, 10);
    const QPoint onToolBar = window.topLeft() + QPoint(window.width() / 2, 35);
    const QPoint onPreset3d = window.topLeft() + QPoint(28, 40);
    const int toolBarHeight = 40;
    const double unit = (window.width() - 22) / 1000.0;
    const QPoint origin =
        window.topLeft() + QPoint(window.width() / 2, (window.height() + 20 + toolBarHeight) / 2);
    // 13 units up the screen from the origin: in the top view the Y axis and
    // the left edge of square 2 meet there; in the 3D view only the Z axis.
    const QPoint probe = origin - QPoint(0, qRound(13 * unit));

    QCOMPARE(pickAt(probe), QByteArray("2 hits"));

    // Hidden through the pop-up, the tool bar leaves its place to the
    // viewport: a click where the 3D preset was picks.
    QVERIFY(chooseToolBarInPopupAfterRightClickAt(onToolBar));
    QCOMPARE(pickAt(onPreset3d), QByteArray("0 hits"));

    // Now only the menu bar can bring the pop-up back.
    QVERIFY(chooseToolBarInPopupAfterRightClickAt(onMenuBar));
    QCOMPARE(pickAt(probe), QByteArray("2 hits"));

    // The preset is a click away again and turns the view.
    QVERIFY(program->click(onPreset3d, 1));
    QCOMPARE(pickAt(probe), QByteArray("1 hits"));
    QCOMPARE(program->process().state(), QProcess::Running);

    QVERIFY2(program->closeWindow(), qPrintable(program->error()));
    QVERIFY2(program->waitForExit(0), qPrintable(program->error()));
}

QTEST_GUILESS_MAIN(tst_ToolBarPopup)
#include "tst_toolbarpopup.moc"
