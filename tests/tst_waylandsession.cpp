// The shipped program in a Wayland session as a user has it: started under
// headless sway, clicked through the compositor's own pointer, seen in the
// compositor's screenshot and closed by the compositor.
#include "framesonfailure.h"
#include "pickreport.h"
#include "swaysession.h"
#include "testtimeout.h"
#include "virtualpointer.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString windowTitle = QStringLiteral("Quelmar Cad Cam");
// Room for the 1515 x 769 window at its own size, at every scale.
const QSize outputSize(1920, 1200);

// The viewport as the screenshot shows it, and where CAD points of the top
// view at the reset zoom land in it: 1000 units across its width.
struct ShownViewport
{
    QRect rect; // device pixels

    QPoint pixelOf(QPointF cad) const
    {
        const double perUnit = rect.width() / 1000.0;
        return QPoint(int(rect.left() + rect.width() / 2.0 + cad.x() * perUnit),
                      int(rect.top() + rect.height() / 2.0 - cad.y() * perUnit));
    }
};

bool isBlack(const QImage &image, QPoint pixel)
{
    return image.valid(pixel) && image.pixel(pixel) == qRgb(0, 0, 0);
}

// The black viewport around a black pixel left of every object of the
// scene: up and down from there, then left and right along its top row,
// where nothing is drawn.
ShownViewport locateViewport(const QImage &image, QPoint inside)
{
    if (!isBlack(image, inside)) {
        return {};
    }
    QPoint top = inside;
    while (isBlack(image, top - QPoint(0, 1))) {
        top.ry() -= 1;
    }
    QPoint bottom = inside;
    while (isBlack(image, bottom + QPoint(0, 1))) {
        bottom.ry() += 1;
    }
    QPoint left = top + QPoint(0, 1);
    while (isBlack(image, left - QPoint(1, 0))) {
        left.rx() -= 1;
    }
    QPoint right = top + QPoint(0, 1);
    while (isBlack(image, right + QPoint(1, 0))) {
        right.rx() += 1;
    }
    return {QRect(QPoint(left.x(), top.y()), QPoint(right.x(), bottom.y()))};
}

QString hex(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

class tst_WaylandSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void picksColoursAndCloses_data();
    void picksColoursAndCloses();

private:
    // Clicks at a device pixel of the screenshot and returns the count line
    // and the names in the records the pick wrote, once they have arrived,
    // or what was wrong with them.
    QStringList clickAndRead(QPoint pixel, QSize layout);

    std::unique_ptr<SwaySession> session;
    QProcess program;
    std::unique_ptr<VirtualPointer> pointer;
    QByteArray written;
    QByteArray messages;
};

void tst_WaylandSession::initTestCase()
{
    const QString missing = SwaySession::missingTools();
    if (!missing.isEmpty()) {
        QSKIP(qPrintable("needs sway and grim (scripts/install-deps.sh test), " + missing));
    }
}

void tst_WaylandSession::cleanup()
{
    pointer.reset();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    session.reset();
    written.clear();
    messages.clear();
}

QStringList tst_WaylandSession::clickAndRead(QPoint pixel, QSize layout)
{
    const int writtenBefore = written.size();
    const int messagesBefore = messages.size();
    const auto answered = [&] {
        written += program.readAllStandardOutput();
        messages += program.readAllStandardError();
        return written.indexOf('\n', writtenBefore) >= 0;
    };
    // A new pointer's first click can reach the window before the
    // compositor has given it the pointer: click until the program answers.
    bool done = false;
    for (int attempt = 0; attempt < 5 && !done; ++attempt) {
        if (!pointer->moveTo(pixel, layout) || !pointer->click()) {
            return {QStringLiteral("the virtual pointer failed")};
        }
        done = QTest::qWaitFor(answered, testTimeout(3000));
    }
    if (!done) {
        return {QStringLiteral("no count line while the program runs")};
    }
    // The records follow each count at once, on the other channel.
    PickReport report;
    const bool recorded = QTest::qWaitFor(
        [&] {
            answered();
            const QByteArray lines = written.mid(writtenBefore);
            report = PickReport(lines.left(lines.lastIndexOf('\n') + 1),
                                PickReport::recordMessages(messages.mid(messagesBefore)),
                                PickReport::anyNumberOfPicks);
            return report.problems.isEmpty();
        },
        testTimeout(10000));
    if (!recorded) {
        return report.problems;
    }
    // The first answer only, should a repeated click have been answered too.
    const int hits = report.counts.first();
    QStringList result{QString::fromLatin1(report.written.left(report.written.indexOf('\n')))};
    for (const int name : report.names().mid(0, std::max(hits, 0))) {
        result << QStringLiteral("ID %1").arg(name);
    }
    return result;
}

void tst_WaylandSession::picksColoursAndCloses_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
}

void tst_WaylandSession::picksColoursAndCloses()
{
    QFETCH(int, scale);

    session = std::make_unique<SwaySession>();
    QVERIFY2(session->start(outputSize, scale, windowTitle), qPrintable(session->error()));

    program.setProcessChannelMode(QProcess::SeparateChannels);
    QVERIFY2(session->startProgram(program), qPrintable(program.errorString()));
    pointer = std::make_unique<VirtualPointer>();
    QVERIFY2(pointer->start(*session), "the virtual pointer did not start");

    QRect window;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     window = session->windowOf(program.processId());
                     return !window.isEmpty() || program.state() != QProcess::Running;
                 },
                 testTimeout(20000)),
             "the window did not show");
    QVERIFY2(!window.isEmpty(), program.readAllStandardError().constData());
    QCOMPARE(window.size(), QSize(1515, 769));

    // Left of every object, in the viewport whatever the bars above it take.
    const QPoint inside =
        (window.topLeft() + QPoint(window.width() / 8, window.height() / 2)) * scale;
    QImage shot;
    ShownViewport viewport;
    // Until the first frame is on the screen: black viewport, white squares.
    const bool drawn = QTest::qWaitFor(
        [&] {
            shot = session->screenshot();
            viewport = locateViewport(shot, inside);
            return viewport.rect.width() > 200 &&
                   shot.pixel(viewport.pixelOf({0, 0})) != qRgb(0, 0, 0);
        },
        testTimeout(20000));
    FramesOnFailure frames;
    frames.keep(shot, QStringLiteral("screenshot"));
    QVERIFY2(drawn, "the scene never appeared in the compositor's screenshot");
    QCOMPARE(shot.size(), outputSize * scale);
    // The viewport fills the window's width inside margins of 11 pixels.
    QCOMPARE(viewport.rect.width(), (window.width() - 22) * scale);

    // The compositor shows exactly the colours drawn, although the squares,
    // the diagonal and the Y axis are drawn with alpha 0. A line two pixels
    // wide covers one of any three pixels across it wholly.
    struct Expected
    {
        const char *what;
        QPointF cad;
        QPoint across;
        QRgb colour;
    };
    const Expected expected[] = {
        {"square 2, right edge", {100, 50}, {1, 0}, qRgb(255, 255, 255)},
        {"square 3, top edge", {250, 100}, {0, 1}, qRgb(255, 255, 255)},
        {"diagonal", {60, 60}, {1, 0}, qRgb(255, 255, 255)},
        {"Y axis", {0, 15}, {1, 0}, qRgb(255, 0, 0)},
        {"X axis", {15, 0}, {0, 1}, qRgb(0, 255, 0)},
        {"background", {-250, 150}, {0, 0}, qRgb(0, 0, 0)},
    };
    for (const Expected &line : expected) {
        const QPoint centre = viewport.pixelOf(line.cad);
        QStringList seen;
        bool found = false;
        for (int step = -scale; step <= scale; ++step) {
            const QRgb colour = shot.pixel(centre + step * line.across);
            found = found || colour == line.colour;
            seen << hex(colour);
        }
        QVERIFY2(found, qPrintable(QStringLiteral("%1: no %2 among %3")
                                       .arg(line.what, hex(line.colour), seen.join(' '))));
    }

    QCOMPARE(clickAndRead(viewport.pixelOf({100, 50}), shot.size()),
             (QStringList{"1 hits", "ID 2"}));
    QCOMPARE(clickAndRead(viewport.pixelOf({40, 40}), shot.size()),
             (QStringList{"1 hits", "ID 4"}));
    QCOMPARE(program.state(), QProcess::Running);

    QVERIFY(!session->run("swaymsg", {QStringLiteral("[pid=%1] kill").arg(program.processId())})
                 .isNull());
    QVERIFY2(program.waitForFinished(testTimeout(20000)),
             "the program did not end when its window closed");
    messages += program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0,
             qPrintable(QStringLiteral("exit status %1: %2")
                            .arg(program.exitCode())
                            .arg(QString::fromLocal8Bit(messages.right(3000)))));
}

QTEST_GUILESS_MAIN(tst_WaylandSession)
#include "tst_waylandsession.moc"
