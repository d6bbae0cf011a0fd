// The view state: what the viewport shows and where the cursor is.
// Plain globals shared by the viewport's handlers and the main window's
// view presets; everything runs on the GUI thread, so nothing guards them.
#ifndef VARIABLES_H
#define VARIABLES_H

#include <GL/gl.h>

// Visible extents, in CAD units measured from the origin.
extern double zoom_cad;
extern double zoom_cad_factor;
extern double zoom_cad_left;
extern double zoom_cad_right;
extern double zoom_cad_top;
extern double zoom_cad_bottom;

// Viewport size of the last resize, in pixels.
extern double screen_pixel_widht;
extern double screen_pixel_height;
extern double screen_pixel_ratio;

// Cursor mapping of the last mouse move.
extern double screen_cad_width;
extern double screen_cad_height;
extern double mouse_pixel_pos_x;
extern double mouse_pixel_pos_y;
extern double mouse_cad_pos_x;
extern double mouse_cad_pos_y;

// Drag anchor and the last pan step.
extern double snapshot_cad_mousepos_x;
extern double snapshot_cad_mousepos_y;
extern double distance_cad_mousepos_x;
extern double distance_cad_mousepos_y;

// View rotations, in degrees; never wrapped.
extern double gl_rotate_x;
extern double gl_rotate_y;
extern double gl_rotate_z;

// GL viewport rectangle read back by the last frame.
extern GLint viewport[4];

#endif // VARIABLES_H
