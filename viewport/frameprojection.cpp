/*
 * Turns the shared view extents into an orthographic GL projection.
 */
#include "frameprojection.h"

#include "variables.h"

#include <GL/gl.h>

namespace {

constexpr double depthRange = 100000;

} // namespace

bool hasArea()
{
    return screen_pixel_widht > 0 && screen_pixel_height > 0;
}

void loadFrameProjection()
{
    // Left and bottom count outwards from the origin, hence the signs: 500 becomes -500.
    glOrtho(-zoom_cad_left, zoom_cad_right, -zoom_cad_bottom, zoom_cad_top, -depthRange,
            depthRange);
}
