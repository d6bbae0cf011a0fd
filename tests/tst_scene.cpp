// The frame the viewport renders: where the scene's objects land on screen,
// in which colours, and the GL state a frame leaves behind.
#include "framesonfailure.h"
#include "glerrors.h"
#include "opengl.h"
#include "sceneprojection.h"
#include "testmain.h"
#include "testtimeout.h"
#include "variables.h"
#include "viewportfixture.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QtTest>

#include <GL/gl.h>
#include <GL/glu.h>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The colours carry no alpha byte, so they compare equal to what colourAt() returns but not to a
// raw QImage pixel.
constexpr QRgb black = 0x000000;
constexpr QRgb white = 0xffffff;
constexpr QRgb green = 0x00ff00;
constexpr QRgb red = 0xff0000;
constexpr QRgb blue = 0x0000ff;

using Matrix = std::array<double, 16>;

// QImage puts alpha in the top byte; the mask removes it, so 0xff00ff00 becomes 0x00ff00 and
// equals green. The pixel must lie inside the image.
QRgb colourAt(const QImage &image, QPoint pixel)
{
    return image.pixel(pixel) & 0xffffff;
}

// Pads to six digits, so blue reads #0000ff and not #ff.
QString describe(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0'));
}

// Lines are rasterised two pixels wide and may fall a pixel either way.
bool colourWithin(const QImage &image, QPoint centre, int radius, QRgb colour)
{
    // Searches a square of 2 * radius + 1 pixels a side: one pixel for radius 0, nine for radius
    // 1. Positions outside the image are skipped, so a point that lies off the picture gives
    // false.
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint pixel = centre + QPoint(dx, dy);
            if (image.rect().contains(pixel) && colourAt(image, pixel) == colour) {
                return true;
            }
        }
    }
    return false;
}

// Text for failure messages: the same square that colourWithin() searches, top row first, with
// rows parted by a bar.
QString neighbourhood(const QImage &image, QPoint centre, int radius)
{
    QStringList rows;
    for (int dy = -radius; dy <= radius; ++dy) {
        QStringList row;
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint pixel = centre + QPoint(dx, dy);
            row << (image.rect().contains(pixel) ? describe(colourAt(image, pixel))
                                                 : QStringLiteral("outside"));
        }
        rows << row.join(' ');
    }
    return rows.join(QStringLiteral(" | "));
}

// Shows a window of the drawing centred on (x, y), half-width wide, with
// square pixels, the way zoom and pan leave the extents.
void showCadWindow(double x, double y, double halfWidth)
{
    // The ratio is width over height, so at 1000 x 500 a half-width of 500 gives a half-height of
    // 250. It belongs to the current view size, which is why a resize has to come before this
    // call.
    const double halfHeight = halfWidth / screen_pixel_ratio;
    zoom_cad = halfWidth;
    // The left and bottom extents are distances measured the negative way. For x = 120 and a
    // half-width of 300, left is 180 and right is 420, so the view runs from -180 to 420 with 120
    // in the middle.
    zoom_cad_left = halfWidth - x;
    zoom_cad_right = halfWidth + x;
    zoom_cad_bottom = halfHeight - y;
    zoom_cad_top = halfHeight + y;
}

// Needs a current GL context. The sixteen values come back column by column, the layout
// expectedModelView() builds as well.
Matrix currentMatrix(GLenum which)
{
    Matrix matrix{};
    glGetDoublev(which, matrix.data());
    return matrix;
}

// Rx * Ry * Rz, column-major like GL's own.
Matrix expectedModelView()
{
    Matrix matrix{};
    // The columns of a rotation matrix are the images of the three unit vectors, so turning each
    // of them yields the matrix without multiplying any out.
    const Point3 columns[3] = {rotated({1, 0, 0}), rotated({0, 1, 0}), rotated({0, 0, 1})};
    for (int column = 0; column < 3; ++column) {
        // Four entries per column: the y part of the second column goes to index 1 * 4 + 1 = 5.
        // The entries left out, the translation among them, stay 0 from the initialisation.
        matrix[column * 4 + 0] = columns[column].x;
        matrix[column * 4 + 1] = columns[column].y;
        matrix[column * 4 + 2] = columns[column].z;
    }
    // The homogeneous corner, which is 1 for a matrix that rotates and nothing else.
    matrix[15] = 1;
    return matrix;
}

// Compares entry by entry with an absolute tolerance. Exact equality would fail, because the
// expected values are computed in double precision.
bool sameMatrix(const Matrix &a, const Matrix &b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        // GL keeps its matrices in single precision.
        if (std::abs(a[i] - b[i]) > 1e-5) {
            return false;
        }
    }
    return true;
}

} // namespace

// Lets Point3 be a column type for addColumn() and QFETCH. The macro specialises a Qt template and
// must stand at global scope, which is why the unnamed namespace is closed before it and opened
// again after it.
Q_DECLARE_METATYPE(Point3)

namespace {

// A primitive as GL's feedback mode reports it.
struct Primitive
{
    bool isLine = false;
    // Points and colours run in parallel, one entry of each per vertex.
    QList<QPointF> points;
    QList<QColor> colours;
};

// Gives a colour a text form that can serve as a map key and be read in a failure message.
// Channels of exactly 0 and 1 survive the trip through QColor unchanged, so equal colours give
// equal strings.
QString describe(const QColor &colour)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(colour.redF())
        .arg(colour.greenF())
        .arg(colour.blueF())
        .arg(colour.alphaF());
}

} // namespace

// One fixture serves the whole class, from initTestCase() to cleanupTestCase(). Tests change the
// rotations, extents and size freely because init() puts them back before each function and each
// data row.
class tst_Scene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void objectsAppearWhereTheProjectionPutsThem_data();
    void objectsAppearWhereTheProjectionPutsThem();
    void emptyAreasAreBlack_data();
    void emptyAreasAreBlack();
    void frameHoldsOnlyFlatSceneColours();
    void primitivesCarryTheirColoursAndAlpha();
    void objectsAreDrawnAsTheirSegments();
    void originMarkerShapesUpClose_data();
    void originMarkerShapesUpClose();
    void windowResizeShowsAThousandUnitsAcross_data();
    void windowResizeShowsAThousandUnitsAcross();
    void initialisationSetsTheGlState();
    void repaintsContinuouslyWithoutInput();
    void framesRaiseNoGlError_data();
    void framesRaiseNoGlError();
    void selectionFrameKeepsTheProjection_data();
    void selectionFrameKeepsTheProjection();

private:
    // One frame in feedback mode: GL hands back each primitive, in window
    // coordinates and with its colour, instead of drawing it.
    QList<Primitive> feedbackFrame();

    std::unique_ptr<ViewportFixture> fixture;
    opengl *view = nullptr;
};

// Runs one frame with GL in feedback mode and decodes the float stream it leaves behind. An empty
// list stands for failure: a buffer overflow, a GL error or an unexpected token. Callers must not
// take it for an empty scene.
QList<Primitive> tst_Scene::feedbackFrame()
{
    // A line takes 15 floats, its token and two vertices of seven; a triangle takes 23, its token,
    // a count and three vertices. The buffer leaves ample room for the scene's segments and cones.
    std::vector<GLfloat> buffer(16384);
    view->makeCurrent();
    // Clears errors left by earlier calls, so the ones collected after the frame belong to it.
    drainGlErrors();
    // GL wants the buffer named before feedback mode is entered; the other way round,
    // glRenderMode() raises an error.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    fixture->callPaintGL();
    // Leaving feedback mode returns the number of floats written, or a negative number when the
    // buffer was too small.
    const GLint size = glRenderMode(GL_RENDER);
    const QStringList errors = drainGlErrors();
    view->doneCurrent();
    if (size < 0 || !errors.isEmpty()) {
        return {};
    }

    // x, y, z and RGBA per vertex.
    constexpr int vertexFloats = 7;
    QList<Primitive> primitives;
    // The header has no increment, since the body moves the position itself: past the token, past
    // a polygon's vertex count, and on by seven for each vertex. A line whose token is at 0 has
    // its vertices at 1 to 14, and the next token is at 15.
    for (GLint at = 0; at < size;) {
        const auto token = GLenum(buffer[std::size_t(at++)]);
        int vertices = 0;
        // GL uses the reset token for a segment that restarts the line stipple, such as the first
        // of a strip. Both tokens are followed by two vertices.
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            vertices = 2;
        } else if (token == GL_POLYGON_TOKEN) {
            // A polygon's token is followed by its vertex count, stored as a float like the rest
            // of the buffer.
            vertices = int(buffer[std::size_t(at++)]);
        } else if (token == GL_POINT_TOKEN) {
            vertices = 1;
        } else {
            return {}; // nothing else is drawn
        }
        Primitive primitive;
        primitive.isLine = vertices == 2 && token != GL_POLYGON_TOKEN;
        for (int vertex = 0; vertex < vertices; ++vertex, at += vertexFloats) {
            const GLfloat *v = &buffer[std::size_t(at)];
            // These are window coordinates, measured from the lower left corner with y upwards.
            // The depth in v[2] is skipped, and the colour starts at v[3].
            primitive.points << QPointF(v[0], v[1]);
            primitive.colours << QColor::fromRgbF(v[3], v[4], v[5], v[6]);
        }
        primitives << primitive;
    }
    return primitives;
}

void tst_Scene::initTestCase()
{
    // Made once for the class. If a check here fails, Qt Test runs none of the test functions, so
    // they may use view without testing it.
    fixture = std::make_unique<ViewportFixture>();
    QVERIFY(fixture->show());
    view = fixture->view();
    // One CAD unit per pixel needs a device pixel per logical one.
    QCOMPARE(view->devicePixelRatioF(), 1.0);
}

void tst_Scene::init()
{
    gl_rotate_x = 0;
    gl_rotate_y = 0;
    gl_rotate_z = 0;
    // At 1000 x 500 pixels and a half-width of 500, one CAD unit covers one pixel and the origin
    // lies in the middle, so CAD (100, 50) is 100 columns right of the centre and 50 rows above
    // it.
    QVERIFY(fixture->resize(QSize(1000, 500)));
    // Follows the resize, which sets the extents anew and changes the ratio that showCadWindow()
    // divides by.
    showCadWindow(0, 0, 500);
}

void tst_Scene::cleanupTestCase()
{
    // The fixture is released here and not in a static destructor, so the window goes while the
    // test run is still in progress.
    fixture.reset();
    view = nullptr;
}

void tst_Scene::objectsAppearWhereTheProjectionPutsThem_data()
{
    // Each row gives three angles, a CAD point, the colour due there and a slack in pixels. The
    // slack is 1 for lines, which may fall a pixel to either side, and 0 for points inside a
    // filled shape.
    QTest::addColumn<double>("rotateX");
    QTest::addColumn<double>("rotateY");
    QTest::addColumn<double>("rotateZ");
    QTest::addColumn<Point3>("point");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("slack");

    // Top view: X to the right, Y up.
    QTest::newRow("square 1 bottom") << 0.0 << 0.0 << 0.0 << Point3{-150, 0, 0} << white << 1;
    QTest::newRow("square 1 right") << 0.0 << 0.0 << 0.0 << Point3{-100, 50, 0} << white << 1;
    QTest::newRow("square 1 top") << 0.0 << 0.0 << 0.0 << Point3{-150, 100, 0} << white << 1;
    QTest::newRow("square 1 left") << 0.0 << 0.0 << 0.0 << Point3{-200, 50, 0} << white << 1;
    // Sampled at x = 60 because the green X marker covers this edge as far as x = 30. The left
    // edge is sampled at y = 60 for the same reason.
    QTest::newRow("square 2 bottom") << 0.0 << 0.0 << 0.0 << Point3{60, 0, 0} << white << 1;
    QTest::newRow("square 2 right") << 0.0 << 0.0 << 0.0 << Point3{100, 50, 0} << white << 1;
    QTest::newRow("square 2 top") << 0.0 << 0.0 << 0.0 << Point3{50, 100, 0} << white << 1;
    QTest::newRow("square 2 left") << 0.0 << 0.0 << 0.0 << Point3{0, 60, 0} << white << 1;
    QTest::newRow("square 3 bottom") << 0.0 << 0.0 << 0.0 << Point3{250, 0, 0} << white << 1;
    QTest::newRow("square 3 right") << 0.0 << 0.0 << 0.0 << Point3{300, 50, 0} << white << 1;
    QTest::newRow("square 3 top") << 0.0 << 0.0 << 0.0 << Point3{250, 100, 0} << white << 1;
    QTest::newRow("square 3 left") << 0.0 << 0.0 << 0.0 << Point3{200, 50, 0} << white << 1;
    QTest::newRow("square 3 top right corner")
        << 0.0 << 0.0 << 0.0 << Point3{300, 100, 0} << white << 1;
    QTest::newRow("diagonal middle") << 0.0 << 0.0 << 0.0 << Point3{40, 40, 0} << white << 1;
    // One unit short of the end at (80, 80), so the sample doesn't depend on how the last pixel of
    // the line is rasterised.
    QTest::newRow("diagonal end") << 0.0 << 0.0 << 0.0 << Point3{79, 79, 0} << white << 1;
    // The axes are drawn first at the same depth, so the square's edges
    // cannot cover them.
    QTest::newRow("X axis line") << 0.0 << 0.0 << 0.0 << Point3{15, 0, 0} << green << 1;
    QTest::newRow("X axis near its tip") << 0.0 << 0.0 << 0.0 << Point3{24, 0, 0} << green << 1;
    QTest::newRow("X triangle inside") << 0.0 << 0.0 << 0.0 << Point3{27, 0, 0} << green << 0;
    // The triangle narrows from a half-height of 2 at x = 25 to nothing at x = 30. At 25.5 it is
    // still 1.8 high, so 1.5 lies inside it and well off the axis line.
    QTest::newRow("X triangle above") << 0.0 << 0.0 << 0.0 << Point3{25.5, 1.5, 0} << green << 0;
    QTest::newRow("X triangle below") << 0.0 << 0.0 << 0.0 << Point3{25.5, -1.5, 0} << green << 0;
    QTest::newRow("Y axis line") << 0.0 << 0.0 << 0.0 << Point3{0, 15, 0} << red << 1;
    QTest::newRow("Y axis near its tip") << 0.0 << 0.0 << 0.0 << Point3{0, 24, 0} << red << 1;
    QTest::newRow("Y triangle inside") << 0.0 << 0.0 << 0.0 << Point3{0, 27, 0} << red << 0;
    QTest::newRow("Y triangle right") << 0.0 << 0.0 << 0.0 << Point3{1.5, 25.5, 0} << red << 0;
    QTest::newRow("Y triangle left") << 0.0 << 0.0 << 0.0 << Point3{-1.5, 25.5, 0} << red << 0;
    // The Z cone seen end-on lies nearest and hides every line at the origin.
    QTest::newRow("octagon centre") << 0.0 << 0.0 << 0.0 << Point3{0.5, 0.5, 0} << blue << 0;
    // This point is about 1.58 from the centre, inside the octagon, whose edge comes no closer
    // than 1.85.
    QTest::newRow("octagon over X line") << 0.0 << 0.0 << 0.0 << Point3{1.5, 0.5, 0} << blue << 0;
    QTest::newRow("octagon over Y line") << 0.0 << 0.0 << 0.0 << Point3{0.5, 1.5, 0} << blue << 0;
    QTest::newRow("octagon lower left") << 0.0 << 0.0 << 0.0 << Point3{-0.5, -0.5, 0} << blue << 0;
    // The marker ends at x = 30, so the white edge of square 2 shows again here.
    QTest::newRow("beyond the X tip") << 0.0 << 0.0 << 0.0 << Point3{33, 0, 0} << white << 1;

    // The 3d view: X -70, Z 30, the XY plane tilted away from the viewer.
    QTest::newRow("3d: Z axis points up") << -70.0 << 0.0 << 30.0 << Point3{0, 0, 15} << blue << 1;
    QTest::newRow("3d: Z cone") << -70.0 << 0.0 << 30.0 << Point3{0, 0, 27} << blue << 1;
    // Turning by 30 degrees about Z takes (27, 0) to about (23.4, 13.5); the -70 about X then
    // shortens the height to 4.6. The cone is thus looked for some 23 pixels right of the centre
    // and 5 above it.
    QTest::newRow("3d: X cone") << -70.0 << 0.0 << 30.0 << Point3{27, 0, 0} << green << 1;
    QTest::newRow("3d: Y cone") << -70.0 << 0.0 << 30.0 << Point3{0, 27, 0} << red << 1;
    QTest::newRow("3d: square 3 top") << -70.0 << 0.0 << 30.0 << Point3{250, 100, 0} << white << 1;
    QTest::newRow("3d: square 1 left") << -70.0 << 0.0 << 30.0 << Point3{-200, 50, 0} << white << 1;
    QTest::newRow("3d: diagonal") << -70.0 << 0.0 << 30.0 << Point3{60, 60, 0} << white << 1;

    // Turned 60 degrees about Y: the Z axis swings to the right of the origin
    // and the plane of the drawing narrows to half its width.
    QTest::newRow("Y 60: Z axis") << 0.0 << 60.0 << 0.0 << Point3{0, 0, 15} << blue << 1;
    QTest::newRow("Y 60: Z cone") << 0.0 << 60.0 << 0.0 << Point3{0, 0, 27} << blue << 1;
    // The cosine of 60 degrees halves x, so 250 appears at 125 while y stays at 100.
    QTest::newRow("Y 60: square 3 top") << 0.0 << 60.0 << 0.0 << Point3{250, 100, 0} << white << 1;
    QTest::newRow("Y 60: square 1 left") << 0.0 << 60.0 << 0.0 << Point3{-200, 50, 0} << white << 1;
    // All three at once, in the frame's order.
    QTest::newRow("X 20, Y -40, Z 30: square 3 top")
        << 20.0 << -40.0 << 30.0 << Point3{250, 100, 0} << white << 1;
    QTest::newRow("X 20, Y -40, Z 30: Z axis")
        << 20.0 << -40.0 << 30.0 << Point3{0, 0, 15} << blue << 1;
}

void tst_Scene::objectsAppearWhereTheProjectionPutsThem()
{
    QFETCH(double, rotateX);
    QFETCH(double, rotateY);
    QFETCH(double, rotateZ);
    QFETCH(Point3, point);
    QFETCH(QRgb, colour);
    QFETCH(int, slack);

    // The frame takes its angles from these globals, so they have to be set before the grab.
    gl_rotate_x = rotateX;
    gl_rotate_y = rotateY;
    gl_rotate_z = rotateZ;
    FramesOnFailure frames;
    const QImage image = frames.keep(view->grabFramebuffer());
    // Rules out a scaled or stale picture before pixelOf() works out a position from the image.
    QCOMPARE(image.size(), QSize(1000, 500));

    // Turns the CAD point into an image pixel, so one table of CAD points serves every set of
    // angles.
    const QPoint pixel = pixelOf(point, image);
    QVERIFY2(colourWithin(image, pixel, slack, colour),
             qPrintable(QStringLiteral("expected %1 at (%2, %3), found %4")
                            .arg(describe(colour))
                            .arg(pixel.x())
                            .arg(pixel.y())
                            .arg(neighbourhood(image, pixel, slack))));
}

void tst_Scene::emptyAreasAreBlack_data()
{
    // The points are CAD positions in the top view with the extents from init(), each far enough
    // from any line for a block of five by five pixels around it to be empty.
    QTest::addColumn<QPointF>("point");

    QTest::newRow("inside square 1") << QPointF(-150, 50);
    QTest::newRow("square 2 below the diagonal") << QPointF(60, 25);
    QTest::newRow("square 2 above the diagonal") << QPointF(25, 60);
    QTest::newRow("inside square 3") << QPointF(250, 50);
    QTest::newRow("between squares 1 and 2") << QPointF(-50, 50);
    QTest::newRow("between squares 2 and 3") << QPointF(150, 50);
    QTest::newRow("under the squares") << QPointF(50, -40);
    QTest::newRow("above the squares") << QPointF(-150, 160);
    // About five pixels from both borders, so the block tested around it stays inside the image.
    QTest::newRow("top left corner") << QPointF(-495, 245);
    QTest::newRow("bottom right corner") << QPointF(495, -245);
    // The squares leave this stretch of the X axis free, and the octagon reaches just 2 units out,
    // so any colour here would mean a marker line running the wrong way.
    QTest::newRow("no negative X axis") << QPointF(-15, 0);
    QTest::newRow("no negative Y axis") << QPointF(0, -15);
    // The block covers y from 3 to 7, while the triangle's half-height is 2 at its widest.
    QTest::newRow("beside the X triangle") << QPointF(27, 5);
    QTest::newRow("beside the Y triangle") << QPointF(5, 27);
    QTest::newRow("left of the Y triangle") << QPointF(-5, 27);
    QTest::newRow("past the diagonal") << QPointF(90, 90);
    // The diagonal ends at (80, 80): two pixels on, nothing.
    QTest::newRow("just past the diagonal's end") << QPointF(84, 84);
}

void tst_Scene::emptyAreasAreBlack()
{
    QFETCH(QPointF, point);

    FramesOnFailure frames;
    const QImage image = frames.keep(view->grabFramebuffer());
    const QPoint pixel = pixelOf({point.x(), point.y(), 0}, image);
    // Nothing within two pixels either way.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint near = pixel + QPoint(dx, dy);
            // Unlike colourWithin(), which is content with one match, this demands black from each
            // pixel of the block.
            QVERIFY2(colourAt(image, near) == black,
                     qPrintable(QStringLiteral("(%1, %2) is %3")
                                    .arg(near.x())
                                    .arg(near.y())
                                    .arg(describe(colourAt(image, near)))));
        }
    }
}

void tst_Scene::frameHoldsOnlyFlatSceneColours()
{
    FramesOnFailure frames;
    const QImage image = frames.keep(view->grabFramebuffer());
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The map creates a colour's entry at zero the first time it is met, so the loop needs
            // no list of colours in advance.
            ++counts[colourAt(image, QPoint(x, y))];
        }
    }

    // No lighting, blending or smoothing: only the colours that were set.
    QStringList unexpected;
    // Collects each foreign colour with its pixel count instead of stopping at the first, so that
    // a failure shows whether a few pixels or a whole surface are off.
    for (const auto &entry : counts) {
        if (entry.first != black && entry.first != white && entry.first != green &&
            entry.first != red && entry.first != blue) {
            unexpected << QStringLiteral("%1 x %2").arg(describe(entry.first)).arg(entry.second);
        }
    }
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(", ")));

    // Twelve 100-unit edges and the diagonal, two pixels wide, make about
    // 2600 white pixels; each axis about 50 plus its triangle; the octagon
    // about 11.
    const QString summary = QStringLiteral("white %1, green %2, red %3, blue %4")
                                .arg(counts[white])
                                .arg(counts[green])
                                .arg(counts[red])
                                .arg(counts[blue]);
    // The limits also catch a wrong line width: one pixel wide, the edges and the diagonal would
    // come to about 1280 white pixels, far below 2200.
    QVERIFY2(counts[white] > 2200 && counts[white] < 3000, qPrintable(summary));
    QVERIFY2(counts[green] > 45 && counts[green] < 100, qPrintable(summary));
    QVERIFY2(counts[red] > 45 && counts[red] < 100, qPrintable(summary));
    QVERIFY2(counts[blue] >= 6 && counts[blue] <= 24, qPrintable(summary));
}

// The alpha the drawing sets never shows in the opaque frame, so it is read
// from the primitives themselves: the objects and the Y axis carry alpha 0,
// the X and Z axes alpha 1, lines and cones alike.
void tst_Scene::primitivesCarryTheirColoursAndAlpha()
{
    const QList<Primitive> primitives = feedbackFrame();
    // An empty list is how feedbackFrame() reports a failure, so it is ruled out before anything
    // is counted.
    QVERIFY(!primitives.isEmpty());

    std::map<QString, int> lines;
    std::map<QString, int> polygons;
    for (const Primitive &primitive : primitives) {
        for (const QColor &colour : primitive.colours) {
            // Chooses one of the two maps and counts in it per vertex, not per primitive, so a
            // line adds 2 to its colour when both ends share it.
            ++(primitive.isLine ? lines : polygons)[describe(colour)];
        }
    }
    // These strings hide the pixel constants of the same names inside this function. Alpha is part
    // of the text, so a right colour with a wrong alpha becomes a different key.
    const QString white = describe(QColor::fromRgbF(1, 1, 1, 0));
    const QString green = describe(QColor::fromRgbF(0, 1, 0, 1));
    const QString red = describe(QColor::fromRgbF(1, 0, 0, 0));
    const QString blue = describe(QColor::fromRgbF(0, 0, 1, 1));
    // Two ends each: thirteen object segments and one line per axis.
    QCOMPARE(lines, (std::map<QString, int>{{white, 26}, {green, 2}, {red, 2}, {blue, 2}}));
    QStringList polygonColours;
    // Takes the keys and leaves the counts, so the number of triangles a cone is built from isn't
    // fixed by this test.
    for (const auto &entry : polygons) {
        polygonColours << entry.first;
    }
    polygonColours.sort();
    // Sorted like the list above, because QStringList compares element by element and the order of
    // the keys has no meaning here.
    QStringList cones{green, red, blue};
    cones.sort();
    QCOMPARE(polygonColours, cones);
}

// Every object segment where the drawing puts it, in drawing order: in the
// top view at the reset extents, CAD (x, y) lies at window (500 + x, 250 + y).
void tst_Scene::objectsAreDrawnAsTheirSegments()
{
    QStringList drawn;
    for (const Primitive &primitive : feedbackFrame()) {
        // White is the scene colour with both green and blue at full strength. The green axis has
        // no blue and the blue axis no green, so this picks out the object segments.
        if (primitive.isLine && primitive.colours.first().greenF() == 1 &&
            primitive.colours.first().blueF() == 1) {
            // Window coordinates grow upwards as CAD ones do, so taking the centre away is enough:
            // (300, 250) becomes (-200, 0) without a flip.
            const QPointF from = primitive.points.at(0) - QPointF(500, 250);
            const QPointF to = primitive.points.at(1) - QPointF(500, 250);
            // Rounding to whole units absorbs the single-precision error of the feedback values.
            drawn << QStringLiteral("(%1, %2)-(%3, %4)")
                         .arg(qRound(from.x()))
                         .arg(qRound(from.y()))
                         .arg(qRound(to.x()))
                         .arg(qRound(to.y()));
        }
    }
    // The order of the segments and the direction of each are part of the expectation. Every
    // square runs counter-clockwise from its lower left corner, and the diagonal comes last.
    const QStringList expected = {
        "(-200, 0)-(-100, 0)",   "(-100, 0)-(-100, 100)", "(-100, 100)-(-200, 100)",
        "(-200, 100)-(-200, 0)", "(0, 0)-(100, 0)",       "(100, 0)-(100, 100)",
        "(100, 100)-(0, 100)",   "(0, 100)-(0, 0)",       "(200, 0)-(300, 0)",
        "(300, 0)-(300, 100)",   "(300, 100)-(200, 100)", "(200, 100)-(200, 0)",
        "(0, 0)-(80, 80)"};
    QCOMPARE(drawn, expected);
}

void tst_Scene::originMarkerShapesUpClose_data()
{
    // Samples are given in polar form about a centre, with angles counter-clockwise from +X in
    // degrees and radii in CAD units. The half-width sets the magnification: 10 shows 20 units on
    // 1000 pixels, or 50 pixels per unit.
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("halfWidth");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QRgb>("colour");

    // Corners on the axes and the diagonals: at 22.5 degrees the octagon's
    // edge is only 1.85 from the centre.
    const QPointF origin(0, 0);
    // The corners lie 2 units out, so a radius of 1.95 is inside by 0.05, or two and a half
    // pixels. At 22.5 degrees the same radius is already past the edge, and the pair of rows tells
    // an octagon from a circle.
    QTest::newRow("octagon corner on +X") << origin << 10.0 << 0.0 << 1.95 << blue;
    QTest::newRow("octagon corner on +Y") << origin << 10.0 << 90.0 << 1.95 << blue;
    QTest::newRow("octagon corner on -X") << origin << 10.0 << 180.0 << 1.95 << blue;
    QTest::newRow("octagon corner on -Y") << origin << 10.0 << 270.0 << 1.95 << blue;
    QTest::newRow("octagon corner on diagonal") << origin << 10.0 << 45.0 << 1.95 << blue;
    QTest::newRow("octagon corner on -diagonal") << origin << 10.0 << 225.0 << 1.95 << blue;
    QTest::newRow("octagon edge at 22.5") << origin << 10.0 << 22.5 << 1.75 << blue;
    QTest::newRow("past octagon edge at 22.5") << origin << 10.0 << 22.5 << 1.95 << black;
    QTest::newRow("past octagon edge at 112.5") << origin << 10.0 << 112.5 << 1.95 << black;
    QTest::newRow("past octagon edge at 202.5") << origin << 10.0 << 202.5 << 1.95 << black;
    QTest::newRow("past octagon edge at 292.5") << origin << 10.0 << 292.5 << 1.95 << black;
    // Just past the corner the octagon no longer hides the X axis, so its green line shows.
    QTest::newRow("outside the octagon") << origin << 10.0 << 0.0 << 2.1 << green;

    // The X triangle, polar about its tip at (30, 0): base at x 25 from
    // y -2 to 2, so its sides leave the tip at +-21.8 degrees.
    const QPointF xTip(30, 0);
    QTest::newRow("X triangle near the tip") << xTip << 6.0 << 180.0 << 0.3 << green;
    // 160 degrees is 20 off the triangle's middle line and inside the side at 21.8; the next row,
    // at 24 off, is outside.
    QTest::newRow("X triangle inside upper side") << xTip << 6.0 << 160.0 << 4.5 << green;
    QTest::newRow("X triangle outside upper side") << xTip << 6.0 << 156.0 << 4.5 << black;
    QTest::newRow("X triangle inside lower side") << xTip << 6.0 << 200.0 << 4.5 << green;
    QTest::newRow("X triangle outside lower side") << xTip << 6.0 << 204.0 << 4.5 << black;
    // At this radius x is about 24.7, behind the base at 25. The 10 degrees off the middle line
    // lift the sample 0.94 units clear of the axis line itself.
    QTest::newRow("behind the X base") << xTip << 6.0 << 170.0 << 5.4 << black;
    // The angle takes the sample 0.17 units above y = 0, about 14 pixels here, so it misses the
    // white edge of square 2 that runs on past the tip.
    QTest::newRow("past the X tip") << xTip << 6.0 << 20.0 << 0.5 << black;

    const QPointF yTip(0, 30);
    QTest::newRow("Y triangle near the tip") << yTip << 12.0 << 270.0 << 0.3 << red;
    QTest::newRow("Y triangle inside right side") << yTip << 12.0 << 290.0 << 4.5 << red;
    QTest::newRow("Y triangle outside right side") << yTip << 12.0 << 294.0 << 4.5 << black;
    QTest::newRow("behind the Y base") << yTip << 12.0 << 260.0 << 5.4 << black;
    // Leans to the left for the same reason as the X row: straight up from the tip it would hit
    // the left edge of square 2.
    QTest::newRow("past the Y tip") << yTip << 12.0 << 110.0 << 0.5 << black;
}

void tst_Scene::originMarkerShapesUpClose()
{
    QFETCH(QPointF, centre);
    QFETCH(double, halfWidth);
    QFETCH(double, angle);
    QFETCH(double, radius);
    QFETCH(QRgb, colour);

    // Replaces the extents set by init() with a close view of the shape under test.
    showCadWindow(centre.x(), centre.y(), halfWidth);
    FramesOnFailure frames;
    const QImage image = frames.keep(view->grabFramebuffer());

    const double radians = angle * M_PI / 180;
    // The shapes are judged in the plane z = 0. Depth doesn't move a point on screen in the top
    // view.
    const Point3 point{centre.x() + radius * std::cos(radians),
                       centre.y() + radius * std::sin(radians), 0};
    const QPoint pixel = pixelOf(point, image);
    // Tests the single pixel without slack. The rows keep their distance from the edges instead,
    // which is what lets them tell inside from outside.
    QVERIFY2(colourAt(image, pixel) == colour,
             qPrintable(QStringLiteral("expected %1 at (%2, %3), found %4")
                            .arg(describe(colour))
                            .arg(pixel.x())
                            .arg(pixel.y())
                            .arg(neighbourhood(image, pixel, 1))));
}

void tst_Scene::windowResizeShowsAThousandUnitsAcross_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("800 x 600") << QSize(800, 600);
    QTest::newRow("1400 x 400") << QSize(1400, 400);
    // Taller than wide, to show that the width alone sets the scale.
    QTest::newRow("tall 500 x 900") << QSize(500, 900);
}

void tst_Scene::windowResizeShowsAThousandUnitsAcross()
{
    QFETCH(QSize, size);

    // Zoom and pan first: the resize must discard them.
    showCadWindow(120, -40, 300);
    // The resize has to follow showCadWindow(). In the other order the pan and zoom would still be
    // in force when the picture is taken.
    QVERIFY(fixture->resize(size));
    FramesOnFailure frames;
    const QImage image = frames.keep(view->grabFramebuffer());
    QCOMPARE(image.size(), size);

    // The same CAD point lands on the same fraction of the width at any size.
    const double scale = size.width() / 1000.0;
    // CAD y = 0 falls on the boundary above this row, which is why the rows below are counted from
    // centreRow - 1.
    const int centreRow = size.height() / 2;
    const int squareLefts[] = {-200, 0, 200};
    for (const int left : squareLefts) {
        // At 800 pixels the scale is 0.8, so square 1 spans columns 240 to 320, with its middle at
        // 280.
        const int leftColumn = int(std::floor((left + 500) * scale));
        const int rightColumn = int(std::floor((left + 600) * scale));
        // For a height of 600 and a scale of 0.8, the top edge is due at row 300 - 1 - 80 = 219
        // and the middle at 259.
        const int topRow = centreRow - 1 - int(std::floor(100 * scale));
        const int middleRow = centreRow - 1 - int(std::floor(50 * scale));
        const int middleColumn = int(std::floor((left + 550) * scale));
        const QString where = QStringLiteral("square from x %1").arg(left);
        QVERIFY2(colourWithin(image, QPoint(leftColumn, middleRow), 1, white), qPrintable(where));
        QVERIFY2(colourWithin(image, QPoint(rightColumn, middleRow), 1, white), qPrintable(where));
        QVERIFY2(colourWithin(image, QPoint(middleColumn, topRow), 1, white), qPrintable(where));
        // Ten rows above the middle, since the centre of square 2 lies on the diagonal and would
        // be white.
        QVERIFY2(colourAt(image, QPoint(middleColumn, middleRow - 10)) == black, qPrintable(where));
    }
    // Nothing lies beyond the 1000 units: the far left and right stay empty.
    QCOMPARE(colourAt(image, QPoint(2, centreRow - 2)), black);
    // Two rows above the centre line and two columns in from the border, where a drawing wider
    // than the view would leave its bottom edge.
    QCOMPARE(colourAt(image, QPoint(size.width() - 3, centreRow - 2)), black);
}

void tst_Scene::initialisationSetsTheGlState()
{
    // Rendering one frame first makes sure that the widget has set up its context and GL state
    // before they are read.
    view->grabFramebuffer();
    view->makeCurrent();
    // Starts from a value GL would not return for a colour, so a query that writes nothing fails
    // the comparisons below. The other variables start at values that differ from the expected
    // ones too.
    GLfloat clearColour[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLfloat lineWidth = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    GLfloat clearDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    // Flat colours need all of these off.
    const QStringList switchedOn = [] {
        QStringList on;
        // Each capability is paired with a word, so a failure names the ones that were left on.
        const std::pair<GLenum, const char *> capabilities[] = {
            {GL_BLEND, "blend"},
            {GL_LIGHTING, "lighting"},
            {GL_CULL_FACE, "cull face"},
            {GL_LINE_SMOOTH, "line smooth"},
            {GL_POLYGON_SMOOTH, "polygon smooth"},
            {GL_TEXTURE_2D, "texture"},
            {GL_FOG, "fog"}};
        for (const auto &capability : capabilities) {
            if (glIsEnabled(capability.first)) {
                on << capability.second;
            }
        }
        return on;
    }();
    // The values are copied out and the context released before anything is compared, because a
    // failing QCOMPARE returns at once and would leave the context current.
    view->doneCurrent();

    QCOMPARE(clearColour[0], 0.0f);
    QCOMPARE(clearColour[1], 0.0f);
    QCOMPARE(clearColour[2], 0.0f);
    QCOMPARE(clearColour[3], 1.0f);
    QCOMPARE(lineWidth, 2.0f);
    QVERIFY(depthTest);
    // With GL_LESS a fragment at equal depth is rejected, so what is drawn first stays visible.
    // That keeps the axes on top of the square edges that share their plane.
    QCOMPARE(depthFunction, GLint(GL_LESS));
    QCOMPARE(clearDepth, 1.0f);
    QVERIFY2(switchedOn.isEmpty(), qPrintable(switchedOn.join(", ")));
}

void tst_Scene::repaintsContinuouslyWithoutInput()
{
    const QList<QTimer *> timers =
        view->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    // Fixes the count at one before first() is called on the list, and makes sure no second timer
    // drives the widget.
    QCOMPARE(timers.size(), 1);
    QTimer *repaintTimer = timers.first();
    QVERIFY(repaintTimer->isActive());
    QVERIFY(!repaintTimer->isSingleShot());
    QCOMPARE(repaintTimer->interval(), 10);
    QCOMPARE(repaintTimer->timerType(), Qt::CoarseTimer);

    // Frames keep arriving with nobody touching the widget.
    const int before = fixture->framesSwapped();
    // Five frames, so that a repaint already under way can't satisfy the check by itself. The
    // macro keeps the event loop running while it waits, which the timer needs in order to fire.
    QTRY_VERIFY_WITH_TIMEOUT(fixture->framesSwapped() >= before + 5, testTimeout(5000));
}

void tst_Scene::framesRaiseNoGlError_data()
{
    QTest::addColumn<double>("rotateX");
    QTest::addColumn<double>("rotateY");
    QTest::addColumn<double>("rotateZ");

    QTest::newRow("top view") << 0.0 << 0.0 << 0.0;
    QTest::newRow("3d view") << -70.0 << 0.0 << 30.0;
    // Includes a negative angle and one beyond a full turn: 1000 degrees is two turns and 280
    // more.
    QTest::newRow("all three axes") << 33.0 << -125.0 << 1000.0;
}

void tst_Scene::framesRaiseNoGlError()
{
    QFETCH(double, rotateX);
    QFETCH(double, rotateY);
    QFETCH(double, rotateZ);

    fixture->glErrors(); // whatever came before this test

    gl_rotate_x = rotateX;
    gl_rotate_y = rotateY;
    gl_rotate_z = rotateZ;
    // Renders one frame with the new angles at once, without waiting for the timer.
    view->grabFramebuffer();
    // Frames from the repaint timer as well.
    for (int frame = 0; frame < 3; ++frame) {
        QVERIFY(fixture->waitForFrame());
    }
    QCOMPARE(fixture->glErrors(), QStringList());
}

void tst_Scene::selectionFrameKeepsTheProjection_data()
{
    // The box is the projection the test sets before the frame, and hits lists the records
    // expected back. A small box with few hits shows that the frame drew through that projection
    // and not through the view's own extents.
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<double>("rotateX");
    QTest::addColumn<double>("rotateY");
    QTest::addColumn<double>("rotateZ");
    QTest::addColumn<QStringList>("hits");

    // Written in the order the records arrive, the origin marker first. The comparison at the end
    // depends on that order.
    const QStringList everything = {"origin", "1", "2", "3", "4"};
    // Boxes in CAD units (left, bottom, width, height).
    QTest::newRow("whole scene") << QRectF(-1000, -1000, 2000, 2000) << 0.0 << 0.0 << 0.0
                                 << everything;
    QTest::newRow("whole scene, rotated")
        << QRectF(-1000, -1000, 2000, 2000) << -70.0 << 0.0 << 30.0 << everything;
    QTest::newRow("whole scene, turned about all three axes")
        << QRectF(-1000, -1000, 2000, 2000) << 20.0 << -40.0 << 30.0 << everything;
    // Turned 60 degrees about Y, square 3 spans x 100 to 150 only.
    QTest::newRow("Y 60: square 3 only")
        << QRectF(110, -50, 100, 200) << 0.0 << 60.0 << 0.0 << QStringList{"3"};
    // The box starts in the middle of square 3, so a partial overlap is enough for a hit.
    QTest::newRow("square 3 only")
        << QRectF(250, -50, 100, 200) << 0.0 << 0.0 << 0.0 << QStringList{"3"};
    // Spans x from -220 to -180 and y from 40 to 60, so it cuts nothing but the left edge of
    // square 1.
    QTest::newRow("square 1 only")
        << QRectF(-220, 40, 40, 20) << 0.0 << 0.0 << 0.0 << QStringList{"1"};
    QTest::newRow("nothing") << QRectF(900, 900, 10, 10) << 0.0 << 0.0 << 0.0 << QStringList{};
    // In the 3d view the Z axis stands clear of every object.
    QTest::newRow("3d: Z axis only")
        << QRectF(-1, 18, 2, 4) << -70.0 << 0.0 << 30.0 << QStringList{"origin"};
}

// Plays the part of a picking caller: it sets a projection, runs the frame in selection mode, and
// then checks both the hit records and the matrices the frame left.
void tst_Scene::selectionFrameKeepsTheProjection()
{
    QFETCH(QRectF, box);
    QFETCH(double, rotateX);
    QFETCH(double, rotateY);
    QFETCH(double, rotateZ);
    QFETCH(QStringList, hits);

    gl_rotate_x = rotateX;
    gl_rotate_y = rotateY;
    gl_rotate_z = rotateZ;
    // Values no real viewport has, so a match with GL's viewport further down proves that the
    // frame filled the array.
    viewport[0] = viewport[1] = viewport[2] = viewport[3] = -1;

    view->makeCurrent();
    drainGlErrors();
    GLint glViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, glViewport);

    glMatrixMode(GL_PROJECTION);
    // Saves the view's projection, which glPopMatrix() brings back after the frame.
    glPushMatrix();
    glLoadIdentity();
    // The depth range is far larger than the drawing, so a rotated object is cut by the box's
    // sides and not by its near or far plane.
    glOrtho(box.x(), box.x() + box.width(), box.y(), box.y() + box.height(), -100000, 100000);
    // Read back from GL instead of computed, so the later comparison sees the same rounding on
    // both sides.
    const Matrix projection = currentMatrix(GL_PROJECTION_MATRIX);

    std::array<GLuint, 512> buffer{};
    // GL requires the selection buffer before selection mode is entered. A record takes at most
    // four values here, so five of them fit easily.
    glSelectBuffer(GLsizei(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    fixture->callPaintGL();
    // Both matrices and the matrix mode are read before the clean-up below, which would overwrite
    // what the frame left.
    const Matrix projectionAfter = currentMatrix(GL_PROJECTION_MATRIX);
    const Matrix modelView = currentMatrix(GL_MODELVIEW_MATRIX);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    // Leaving selection mode returns the number of hit records; until then the buffer's contents
    // aren't complete.
    const GLint hitCount = glRenderMode(GL_RENDER);

    // The frame is expected to end in model-view mode, so the projection stack must be selected
    // again or the pop would act on the wrong one.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const QStringList errors = drainGlErrors();
    // The stack is restored and the context released before the first check, since a failed check
    // leaves the function and the next test shares this context.
    view->doneCurrent();

    QVERIFY(sameMatrix(projectionAfter, projection));
    QCOMPARE(matrixMode, GLint(GL_MODELVIEW));
    // The model-view matrix must be the three rotations and nothing more; a stray translation or a
    // second application of an angle would show here.
    QVERIFY(sameMatrix(modelView, expectedModelView()));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(viewport[i], glViewport[i]);
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(", ")));

    // The origin marker's record carries no name; every object's one.
    QStringList recorded;
    std::size_t offset = 0;
    for (GLint record = 0; record < hitCount; ++record) {
        // A record is the number of names, the smallest and the largest depth, and then the names
        // themselves.
        const GLuint nameCount = buffer[offset];
        QVERIFY(nameCount <= 1);
        // The name, when there is one, follows the three fixed values and so sits at offset + 3.
        recorded << (nameCount == 0 ? QStringLiteral("origin")
                                    : QString::number(buffer[offset + 3]));
        // A record without a name is 3 values long and one with a name 4. After the origin at 0,
        // the next record starts at 3, has its name at 6 and is followed by another at 7.
        offset += 3 + nameCount;
    }
    QCOMPARE(recorded, hits);
}

QUELMAR_TEST_MAIN(tst_Scene)
#include "tst_scene.moc"
