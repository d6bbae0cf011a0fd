#include "viewstate.h"

#include "variables.h"

#include <cmath>

QVector<QPair<const char *, double>> viewStateVariables()
{
    return {
        {"zoom_cad", zoom_cad},
        {"zoom_cad_factor", zoom_cad_factor},
        {"zoom_cad_left", zoom_cad_left},
        {"zoom_cad_right", zoom_cad_right},
        {"zoom_cad_top", zoom_cad_top},
        {"zoom_cad_bottom", zoom_cad_bottom},
        {"screen_pixel_widht", screen_pixel_widht},
        {"screen_pixel_height", screen_pixel_height},
        {"screen_pixel_ratio", screen_pixel_ratio},
        {"screen_cad_width", screen_cad_width},
        {"screen_cad_height", screen_cad_height},
        {"mouse_pixel_pos_x", mouse_pixel_pos_x},
        {"mouse_pixel_pos_y", mouse_pixel_pos_y},
        {"mouse_cad_pos_x", mouse_cad_pos_x},
        {"mouse_cad_pos_y", mouse_cad_pos_y},
        {"snapshot_cad_mousepos_x", snapshot_cad_mousepos_x},
        {"snapshot_cad_mousepos_y", snapshot_cad_mousepos_y},
        {"distance_cad_mousepos_x", distance_cad_mousepos_x},
        {"distance_cad_mousepos_y", distance_cad_mousepos_y},
        {"gl_rotate_x", gl_rotate_x},
        {"gl_rotate_y", gl_rotate_y},
        {"gl_rotate_z", gl_rotate_z},
        {"viewport[0]", double(viewport[0])},
        {"viewport[1]", double(viewport[1])},
        {"viewport[2]", double(viewport[2])},
        {"viewport[3]", double(viewport[3])},
    };
}

QStringList nonFiniteViewState()
{
    QStringList bad;
    for (const auto &variable : viewStateVariables()) {
        if (!std::isfinite(variable.second)) {
            bad << QStringLiteral("%1 = %2").arg(variable.first).arg(variable.second);
        }
    }
    return bad;
}
