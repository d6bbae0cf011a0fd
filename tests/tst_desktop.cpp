// The shipped program as desktops meet it from outside: the icon on its X11
// window, the class that ties the window to the desktop entry on X11 and the
// app_id on Wayland, and the accessible tree that screen readers and UI
// automation read over AT-SPI.
#include "desktopiconsizes.h"
#include "programfixture.h"
#include "sessionbus.h"
#include "swaysession.h"
#include "testtimeout.h"
#include "xdotool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <poll.h>

namespace {

const QString desktopEntry = QStringLiteral(QUELMAR_SOURCE_DIR "/app/org.quelmar.CadCam.desktop");
const QString drawing = QStringLiteral(QUELMAR_SOURCE_DIR "/icons/org.quelmar.CadCam.svg");
const QString windowTitle = QStringLiteral("Quelmar Cad Cam");

// An icon theme of the test's own: hicolor, the theme every other falls
// back to, with one scalable folder for applications.
bool writeHicolorTheme(const QString &dataDir)
{
    const QString theme = dataDir + QStringLiteral("/icons/hicolor");
    if (!QDir().mkpath(theme + QStringLiteral("/scalable/apps"))) {
        return false;
    }
    QFile index(theme + QStringLiteral("/index.theme"));
    if (!index.open(QIODevice::WriteOnly)) {
        return false;
    }
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                "[scalable/apps]\nSize=64\nMinSize=1\nMaxSize=512\nType=Scalable\n");
    return true;
}

// What the SVG module draws for a drawing at one size, premultiplied so
// that fully transparent pixels compare equal whatever their colour.
QImage rendered(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(path).render(&painter);
    return image;
}

// The largest difference of any channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// The X server's display, closed when the test is done with it.
struct DisplayCloser
{
    void operator()(Display *display) const
    {
        XCloseDisplay(display);
    }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// _NET_WM_ICON as the window manager reads it: width, height, then that
// many non-premultiplied ARGB pixels, for each size in turn.
QList<QImage> windowIcons(Display *display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, property, 0, 1 << 24, False, XA_CARDINAL, &type,
                           &format, &items, &remaining, &data) != Success) {
        return {};
    }
    // Xlib hands 32-bit items over as longs.
    std::vector<unsigned long> values(items);
    if (data) {
        std::copy_n(reinterpret_cast<const unsigned long *>(data), items, values.begin());
        XFree(data);
    }
    QList<QImage> icons;
    std::size_t at = 0;
    while (format == 32 && at + 2 <= values.size()) {
        const int width = int(values.at(at));
        const int height = int(values.at(at + 1));
        at += 2;
        if (width <= 0 || height <= 0 || at + std::size_t(width) * height > values.size()) {
            break;
        }
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                icon.setPixel(x, y, QRgb(values.at(at++)));
            }
        }
        icons << icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return icons;
}

// Whether every picture is the drawing at its size, within the rounding of
// two renderers.
bool drawnFrom(const QList<QImage> &icons, const QString &path)
{
    return !icons.isEmpty() && std::all_of(icons.begin(), icons.end(), [&](const QImage &icon) {
        return largestDifference(icon, rendered(path, icon.size())) <= 2;
    });
}

// Waits for the next change of a window property, or gives up after the
// timeout. The window's property changes must have been selected before.
bool propertyChanged(Display *display, Window window, Atom property, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.window == window &&
                event.xproperty.atom == property) {
                return true;
            }
        }
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        poll(&readable, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
    }
    return false;
}

QStringList lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_Desktop : public QObject
{
    Q_OBJECT

private slots:
    void windowCarriesTheProgramsIcon_data();
    void windowCarriesTheProgramsIcon();
    void x11ClassIsTheDesktopEntrysWindowClass();
    void waylandAppIdIsTheDesktopEntrysName();
    void viewportIsNamedForAssistiveTools();
};

void tst_Desktop::windowCarriesTheProgramsIcon_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("from its build tree") << false;
    QTest::newRow("installed in the icon theme") << true;
}

void tst_Desktop::windowCarriesTheProgramsIcon()
{
    QFETCH(bool, installed);

    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
    // The icon themes the program sees are this folder's alone. Installed,
    // the theme has a drawing of that name; another one, so that the test
    // tells where the icon came from.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString dataDir = home.filePath(QStringLiteral("share"));
    QVERIFY(writeHicolorTheme(dataDir));
    QString expected = drawing;
    if (installed) {
        expected = dataDir + QStringLiteral("/icons/hicolor/scalable/apps/org.quelmar.CadCam.svg");
        QVERIFY(QFile::copy(QStringLiteral(QUELMAR_SOURCE_DIR "/icons/3d.svg"), expected));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataDir);
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDir);

    ProgramFixture program;
    program.process().setProcessEnvironment(environment);
    QVERIFY2(program.start(), qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    const QByteArray window = program.window();
    const DisplayConnection display(XOpenDisplay(nullptr));
    QVERIFY(display);
    const Window id = Window(window.toULong());
    const Atom property = XInternAtom(display.get(), "_NET_WM_ICON", False);
    XSelectInput(display.get(), id, PropertyChangeMask);
    // The window shows with the program's own drawing; a theme's icon
    // replaces it once the first frame is on the screen.
    QList<QImage> icons = windowIcons(display.get(), id);
    while (!drawnFrom(icons, expected) &&
           propertyChanged(display.get(), id, property, testTimeout(20000))) {
        icons = windowIcons(display.get(), id);
    }
    QVERIFY2(!icons.isEmpty(), "no _NET_WM_ICON on the window");

    // Task bars and window switchers show 48 pixels and more.
    int largest = 0;
    QList<int> sizes;
    for (const QImage &icon : icons) {
        largest = std::max(largest, icon.width());
        sizes << icon.width();
        QCOMPARE(icon.height(), icon.width());
        const int difference = largestDifference(icon, rendered(expected, icon.size()));
        QVERIFY2(difference <= 2, qPrintable(QStringLiteral("at %1 pixels a channel is %2 off")
                                                 .arg(icon.width())
                                                 .arg(difference)));
    }
    QVERIFY2(largest >= 48, qPrintable(QStringLiteral("largest icon %1 pixels").arg(largest)));
    if (!installed) {
        // The program's own drawing at every size desktops ask for, each once.
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, desktopIconSizes());
    }
}

void tst_Desktop::x11ClassIsTheDesktopEntrysWindowClass()
{
    const QString unavailable = xdotoolUnavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable(unavailable));
    }
    ProgramFixture program;
    QVERIFY2(program.start(), qPrintable(program.error()));
    QVERIFY2(program.waitForWindow(), qPrintable(program.error()));
    const QByteArray window = program.window();
    const DisplayConnection display(XOpenDisplay(nullptr));
    QVERIFY(display);
    XClassHint hint{nullptr, nullptr};
    QVERIFY(XGetClassHint(display.get(), Window(window.toULong()), &hint));
    const QString instance = QString::fromLocal8Bit(hint.res_name);
    const QString windowClass = QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);

    // The desktop finds the entry of a window whose class it names.
    QSettings entry(desktopEntry, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(windowClass, entry.value(QStringLiteral("StartupWMClass")).toString());
    QCOMPARE(instance, QStringLiteral("quelmar-cad-cam"));
}

void tst_Desktop::waylandAppIdIsTheDesktopEntrysName()
{
    const QString missing = SwaySession::missingTools();
    if (!missing.isEmpty()) {
        QSKIP(qPrintable("needs sway (scripts/install-deps.sh test), " + missing));
    }
    SwaySession session;
    QVERIFY2(session.start(QSize(1920, 1200), 1, windowTitle), qPrintable(session.error()));
    ProgramFixture program;
    QVERIFY2(session.startProgram(program.process()), qPrintable(program.process().errorString()));
    QString appId;
    QVERIFY2(program.waitUntil([&] {
        appId = session.appIdOf(program.process().processId());
        return !appId.isEmpty();
    }),
             "the window did not show");
    // The entry's file name without its extension, as the compositor and
    // the desktop's task manager look the entry up by it.
    QCOMPARE(appId, QFileInfo(desktopEntry).completeBaseName());
}

void tst_Desktop::viewportIsNamedForAssistiveTools()
{
    QString missing = SessionBus::missingTools();
    QProcess probe;
    probe.start(SessionBus::python(), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    if (missing.isEmpty() &&
        (!probe.waitForFinished(testTimeout(30000)) || probe.exitCode() != 0)) {
        missing = QStringLiteral("python3's AT-SPI module is not installed");
    }
    if (missing.isEmpty() &&
        !QFileInfo::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service"))) {
        missing = QStringLiteral("the accessibility bus is not installed");
    }
    if (!missing.isEmpty()) {
        QSKIP(qPrintable("needs AT-SPI (scripts/install-deps.sh test): " + missing));
    }
    // A desktop session as at login: the accessibility bus is up before any
    // program, and a screen reader listens before this one starts.
    SessionBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    QVERIFY2(bus.startAccessibilityBus(), qPrintable(bus.error()));
    QProcess reader;
    const QString seconds = QString::number(testTimeout(20000) / 1000.0);
    QVERIFY2(bus.startService(reader, QStringLiteral(ACCESSIBLETREE_SCRIPT),
                              {QStringLiteral("quelmar-cad-cam"), windowTitle, seconds}),
             qPrintable(bus.error()));
    ProgramFixture program;
    program.process().setProcessEnvironment(bus.environment());
    QVERIFY2(program.start(), qPrintable(program.error()));

    // The reader ends once it has seen the program register and its frame
    // appear, or after its time.
    QVERIFY2(reader.waitForFinished(testTimeout(30000)), "the accessible tree was not read");
    QCOMPARE(reader.exitCode(), 0);
    const QStringList tree = lines(reader.readAllStandardOutput());

    // role | name | description | width x height, indented by depth.
    const QStringList frame = tree.value(0).split(QStringLiteral(" | "));
    QCOMPARE(frame.value(0), QStringLiteral("frame"));
    const int frameWidth = frame.value(3).section(QLatin1Char(' '), 0, 0).toInt();
    QVERIFY(frameWidth > 0);
    const QString viewport =
        QStringLiteral("filler | CAD viewport | The CAD drawing plane: the wheel zooms, the middle "
                       "button pans, the right button rotates and a left click reports the "
                       "objects under the pointer");
    // The viewport fills the window's width inside the layout's margins;
    // the actions keep their texts and tool tips.
    const QStringList expected = {viewport + QStringLiteral(" | %1 x").arg(frameWidth - 22),
                                  QStringLiteral("check box | view_3d | view 3d | "),
                                  QStringLiteral("check box | view_top | view top | ")};
    for (const QString &object : expected) {
        QVERIFY2(tree.filter(object).size() == 1,
                 qPrintable(QStringLiteral("not once: %1\nin:\n%2").arg(object, tree.join('\n'))));
    }
}

QTEST_GUILESS_MAIN(tst_Desktop)
#include "tst_desktop.moc"
