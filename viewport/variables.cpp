/*
 * Defines the shared view state with constant initial values, so it is set before any dynamic
 * initialisation runs; everything starts at zero except zoom_cad_factor.
 */
#include "variables.h"

double zoom_cad = 0;
double zoom_cad_factor = 25;
double zoom_cad_left = 0;
double zoom_cad_right = 0;
double zoom_cad_top = 0;
double zoom_cad_bottom = 0;

double screen_pixel_widht = 0;
double screen_pixel_height = 0;
double screen_pixel_ratio = 0;

double screen_cad_width = 0;
double screen_cad_height = 0;
double mouse_pixel_pos_x = 0;
double mouse_pixel_pos_y = 0;
double mouse_cad_pos_x = 0;
double mouse_cad_pos_y = 0;

double snapshot_cad_mousepos_x = 0;
double snapshot_cad_mousepos_y = 0;
double distance_cad_mousepos_x = 0;
double distance_cad_mousepos_y = 0;

double gl_rotate_x = 0;
double gl_rotate_y = 0;
double gl_rotate_z = 0;

// x, y, width and height; without area until a frame reads it back.
GLint viewport[4] = {0, 0, 0, 0};
