/*
 * Finds the image pixel of a CAD point by turning it through the view's angles and scaling it
 * linearly into the current extents.
 */
#include "sceneprojection.h"

#include "variables.h"

#include <cmath>

Point3 rotated(Point3 p)
{
    const double toRadians = M_PI / 180;
    const double z = gl_rotate_z * toRadians;
    const double y = gl_rotate_y * toRadians;
    const double x = gl_rotate_x * toRadians;
    p = {p.x * std::cos(z) - p.y * std::sin(z), p.x * std::sin(z) + p.y * std::cos(z), p.z};
    p = {p.x * std::cos(y) + p.z * std::sin(y), p.y, -p.x * std::sin(y) + p.z * std::cos(y)};
    p = {p.x, p.y * std::cos(x) - p.z * std::sin(x), p.y * std::sin(x) + p.z * std::cos(x)};
    return p;
}

QPoint pixelOf(Point3 cad, const QImage &image)
{
    const Point3 eye = rotated(cad);
    const double column =
        (eye.x + zoom_cad_left) / (zoom_cad_left + zoom_cad_right) * image.width();
    const double fromBottom =
        (eye.y + zoom_cad_bottom) / (zoom_cad_top + zoom_cad_bottom) * image.height();
    // Rows count from the top: in an image 400 high, fromBottom 0 is row 399. Flooring keeps
    // points just outside at -1 instead of 0.
    return QPoint(int(std::floor(column)), image.height() - 1 - int(std::floor(fromBottom)));
}
