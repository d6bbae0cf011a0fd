#include "opengl.h"

#include "frameprojection.h"
#include "pointerposition.h"
#include "surface.h"
#include "variables.h"
#include "windowlimits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double resetHalfWidth = 500;
constexpr double rotateThreshold = 20;
constexpr double rotateStep = 1;

// One cone of the origin marker, apex on +z. The angle runs on from cone to
// cone, which only moves the point where each strip starts.
void drawConeTip(double &angle)
{
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 9; ++i) {
        glVertex3d(2 * std::cos(angle), 2 * std::sin(angle), 0);
        glVertex3d(0, 0, 5);
        angle += M_PI / 4;
    }
    glEnd();
}

struct Vector3
{
    double x, y, z;
};

// An axis line from the origin to its end, and its cone there, turned from
// +z onto the axis.
void drawAxis(Vector3 end, double turnDegrees, Vector3 turnAxis, double &coneAngle)
{
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3d(end.x, end.y, end.z);
    glEnd();
    glPushMatrix();
    glTranslated(end.x, end.y, end.z);
    glRotated(turnDegrees, turnAxis.x, turnAxis.y, turnAxis.z);
    drawConeTip(coneAngle);
    glPopMatrix();
}

void drawSegment(double x0, double y0, double x1, double y1)
{
    glVertex2d(x0, y0);
    glVertex2d(x1, y1);
}

void drawSquare(double left, double bottom)
{
    const double right = left + 100;
    const double top = bottom + 100;
    glBegin(GL_LINES);
    drawSegment(left, bottom, right, bottom);
    drawSegment(right, bottom, right, top);
    drawSegment(right, top, left, top);
    drawSegment(left, top, left, bottom);
    glEnd();
}

} // namespace

opengl::opengl(QWidget *parent)
    : QOpenGLWidget(parent), selectionBuffer(Selection::bufferWords, 0),
      selection(*this, selectionBuffer, [this] { paintGL(); })
{
    // Only the viewport pays for the depth buffer and the compatibility profile.
    setUpViewportWidget(this);
    // Screen readers and UI automation would otherwise know it only by its
    // place in the window.
    setAccessibleName(QCoreApplication::translate("opengl", "CAD viewport"));
    setAccessibleDescription(QCoreApplication::translate(
        "opengl", "The CAD drawing plane: the wheel zooms, the middle button pans, the right "
                  "button rotates and a left click reports the objects under the pointer"));
}

opengl::~opengl() = default;

void opengl::initializeGL()
{
    setMouseTracking(true);

    // Without a compatibility profile every call below fails and the
    // viewport stays black: say why instead of failing silently.
    const QString problem = unsuitableContextReason(context()->format(), context()->isOpenGLES());
    if (!problem.isEmpty()) {
        qWarning().noquote() << problem;
    }

    setUpViewportGlState();

    // From here on the driver's limits are known; until now no frame was made.
    limitWindowToDriver(this);
}

void opengl::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    screen_pixel_height = h;
    screen_pixel_widht = w;

    // A viewport without area has no aspect ratio; keep the last extents
    // until it has a size again rather than dividing by zero.
    if (w <= 0 || h <= 0) {
        return;
    }
    screen_pixel_ratio = double(w) / double(h);

    zoom_cad = resetHalfWidth;
    zoom_cad_left = resetHalfWidth;
    zoom_cad_right = resetHalfWidth;
    zoom_cad_top = resetHalfWidth / screen_pixel_ratio;
    zoom_cad_bottom = resetHalfWidth / screen_pixel_ratio;
}

void opengl::paintGL()
{
    // Qt 6.8 switches blending on before every frame, where Qt 5 and older
    // Qt 6 releases leave it off; the scene is drawn in flat colours.
    glDisable(GL_BLEND);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Nothing to project before the viewport has had an area.
    if (!hasArea()) {
        return;
    }

    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    // In selection mode the pick has already loaded its narrowed projection.
    if (renderMode != GL_SELECT) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        loadFrameProjection();
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glGetIntegerv(GL_VIEWPORT, viewport);

    glRotated(gl_rotate_x, 1, 0, 0);
    glRotated(gl_rotate_y, 0, 1, 0);
    glRotated(gl_rotate_z, 0, 0, 1);

    draw_cad_origin();
    drawObjects();
}

void opengl::draw_cad_origin()
{
    double angle = M_PI / 4;

    glColor3d(0, 1, 0);
    drawAxis({25, 0, 0}, 90, {0, 1, 0}, angle);

    glColor4d(1, 0, 0, 0);
    drawAxis({0, 25, 0}, -90, {1, 0, 0}, angle);

    glColor3d(0, 0, 1);
    drawAxis({0, 0, 25}, 0, {1, 0, 0}, angle);
}

void opengl::drawObjects()
{
    glInitNames();
    glPushName(0);
    glColor4d(1, 1, 1, 0);

    glLoadName(1);
    drawSquare(-200, 0);
    glLoadName(2);
    drawSquare(0, 0);
    glLoadName(3);
    drawSquare(200, 0);

    glLoadName(4);
    glBegin(GL_LINES);
    drawSegment(0, 0, 80, 80);
    glEnd();
}

void opengl::mouseMoveEvent(QMouseEvent *event)
{
    // Positions only map onto a viewport that has an area.
    if (hasArea()) {
        const QPoint position = pixelInWidget(*event);
        const double x = position.x();
        const double y = position.y();
        screen_cad_width = zoom_cad_left + zoom_cad_right;
        screen_cad_height = zoom_cad_top + zoom_cad_bottom;
        mouse_pixel_pos_x = x;
        mouse_pixel_pos_y = screen_pixel_height - y;
        mouse_cad_pos_x =
            (mouse_pixel_pos_x / screen_pixel_widht) * screen_cad_width - zoom_cad_left;
        mouse_cad_pos_y =
            (mouse_pixel_pos_y / screen_pixel_height) * screen_cad_height - zoom_cad_bottom;
    }

    if (event->buttons() == Qt::MiddleButton) {
        distance_cad_mousepos_x = snapshot_cad_mousepos_x - mouse_cad_pos_x;
        zoom_cad_left -= distance_cad_mousepos_x;
        zoom_cad_right += distance_cad_mousepos_x;
        distance_cad_mousepos_y = snapshot_cad_mousepos_y - mouse_cad_pos_y;
        zoom_cad_top += distance_cad_mousepos_y;
        zoom_cad_bottom -= distance_cad_mousepos_y;
    }

    if (event->buttons() == Qt::RightButton) {
        if (mouse_cad_pos_x > snapshot_cad_mousepos_x + rotateThreshold) {
            gl_rotate_z -= rotateStep;
        }
        if (mouse_cad_pos_x < snapshot_cad_mousepos_x - rotateThreshold) {
            gl_rotate_z += rotateStep;
        }
        if (mouse_cad_pos_y > snapshot_cad_mousepos_y + rotateThreshold) {
            gl_rotate_x += rotateStep;
        }
        if (mouse_cad_pos_y < snapshot_cad_mousepos_y - rotateThreshold) {
            gl_rotate_x -= rotateStep;
        }
    }
}

void opengl::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton) {
        selection.pick(glWindowPosition(*this, *event, viewport[3]));
    }
    if (event->buttons() == Qt::MiddleButton) {
        snapshot_cad_mousepos_x = mouse_cad_pos_x;
        snapshot_cad_mousepos_y = mouse_cad_pos_y;
    }
    if (event->button() == Qt::RightButton) {
        snapshot_cad_mousepos_x = mouse_cad_pos_x;
        snapshot_cad_mousepos_y = mouse_cad_pos_y;
    }
}

void opengl::mouseReleaseEvent(QMouseEvent *)
{
    // Drags end when the held buttons change; nothing to do on release.
}

void opengl::wheelEvent(QWheelEvent *event)
{
    // Each whole notch of travel is one step, logged on its own, as that
    // many classic notches would be.
    const int notches = wheelSteps.take(*event);

    // No ratio yet, or none at all: a step would divide by zero.
    if (screen_pixel_ratio <= 0) {
        return;
    }

    const double step = zoom_cad_factor;
    const double verticalStep = step / screen_pixel_ratio;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        if (notches > 0) {
            zoom_cad += step;
            zoom_cad_left += step;
            zoom_cad_right += step;
            zoom_cad_top += verticalStep;
            zoom_cad_bottom += verticalStep;
        } else if (zoom_cad >= 2 * step) {
            zoom_cad -= step;
            zoom_cad_left -= step;
            zoom_cad_right -= step;
            zoom_cad_top -= verticalStep;
            zoom_cad_bottom -= verticalStep;
        } else {
            return;
        }
        qDebug() << "zoom_cad : " << zoom_cad;
    }
}
