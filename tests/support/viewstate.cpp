/*
 * Copies the global view variables into named snapshots and reports on them as text. The checks
 * share one convention: an empty list or string means nothing to report, otherwise the text names
 * the values for a failure message. Snapshots taken before and after a step go to
 * viewStateChanges, whereas the reset view and extents checks read the globals at the moment of
 * the call. Only setExtents writes to them.
 */
#include "viewstate.h"

#include "variables.h"

#include <algorithm>
#include <cmath>

// The order of the entries matters, since viewStateChanges pairs two snapshots by index and not by
// name. The names are string literals, so a stored snapshot can keep the bare pointers.
ViewState viewStateVariables()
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

QStringList viewStateChanges(const ViewState &before, const ViewState &after, double tolerance)
{
    QStringList changes;
    // Stops at the shorter snapshot, so an empty one yields no changes.
    for (int i = 0; i < std::min(before.size(), after.size()); ++i) {
        const double was = before.at(i).second;
        const double is = after.at(i).second;
        // Exact comparison has its own branch because two equal infinities are the same under ==,
        // while closeTo would subtract them, get NaN and call them different. NaN counts as
        // changed in either branch.
        const bool same = tolerance == 0 ? was == is : closeTo(is, was, tolerance);
        if (!same) {
            // Seventeen significant digits tell any two different doubles apart, so even a change
            // in the last bit shows in the message.
            changes << QStringLiteral("%1: %2 -> %3")
                           .arg(before.at(i).first)
                           .arg(was, 0, 'g', 17)
                           .arg(is, 0, 'g', 17);
        }
    }
    return changes;
}

bool closeTo(double actual, double expected, double tolerance)
{
    // The tolerance is relative above a magnitude of 1 and absolute below it, so an expected value
    // of 0 still leaves some room. With 1e-9, an expected 500 allows a deviation of 5e-7, and an
    // expected 0.001 allows 1e-9. NaN on either side compares false.
    return std::abs(actual - expected) <= tolerance * std::max(1.0, std::abs(expected));
}

// Both sides of the size must be nonzero, as each serves as a divisor. For 800 by 600 the edges
// are expected at 500 left and right and 500 * 600 / 800 = 375 top and bottom, with a ratio of
// about 1.333.
QStringList differencesFromResetView(const QSize &size)
{
    const double width = size.width();
    const double height = size.height();
    // Half of the 1000 units across; the height follows from square pixels.
    const double halfHeight = 500 * height / width;
    struct Expected
    {
        const char *name;
        double actual;
        double expected;
        // Whole numbers are set exactly; quotients only up to rounding.
        bool exact;
    };
    const Expected expected[] = {
        {"screen_pixel_widht", screen_pixel_widht, width, true},
        {"screen_pixel_height", screen_pixel_height, height, true},
        {"screen_pixel_ratio", screen_pixel_ratio, width / height, false},
        {"zoom_cad", zoom_cad, 500, true},
        {"zoom_cad_left", zoom_cad_left, 500, true},
        {"zoom_cad_right", zoom_cad_right, 500, true},
        {"zoom_cad_top", zoom_cad_top, halfHeight, false},
        {"zoom_cad_bottom", zoom_cad_bottom, halfHeight, false},
    };
    QStringList differences;
    for (const Expected &variable : expected) {
        const bool same = variable.exact ? variable.actual == variable.expected
                                         : closeTo(variable.actual, variable.expected);
        if (!same) {
            differences << QStringLiteral("%1 is %2, expected %3")
                               .arg(variable.name)
                               .arg(variable.actual, 0, 'g', 17)
                               .arg(variable.expected, 0, 'g', 17);
        }
    }
    return differences;
}

Extents currentExtents()
{
    return {zoom_cad_left, zoom_cad_right, zoom_cad_top, zoom_cad_bottom};
}

void setExtents(const Extents &extents)
{
    zoom_cad_left = extents.left;
    zoom_cad_right = extents.right;
    zoom_cad_top = extents.top;
    zoom_cad_bottom = extents.bottom;
}

namespace {

// QtTest's rule for doubles: relative closeness, or both next to zero.
bool comparesEqual(double actual, double expected)
{
    // qFuzzyCompare scales its margin by the smaller magnitude, so against 0 it would reject even
    // 1e-13; qFuzzyIsNull accepts that.
    return qFuzzyIsNull(expected) ? qFuzzyIsNull(actual) : qFuzzyCompare(actual, expected);
}

QString describe(const Extents &extents)
{
    return QStringLiteral("left %1, right %2, top %3, bottom %4")
        .arg(extents.left, 0, 'g', 17)
        .arg(extents.right, 0, 'g', 17)
        .arg(extents.top, 0, 'g', 17)
        .arg(extents.bottom, 0, 'g', 17);
}

} // namespace

QString extentsMismatch(const Extents &expected)
{
    // One copy serves both the comparison and the message, so the text shows the values that were
    // judged.
    const Extents actual = currentExtents();
    if (comparesEqual(actual.left, expected.left) && comparesEqual(actual.right, expected.right) &&
        comparesEqual(actual.top, expected.top) && comparesEqual(actual.bottom, expected.bottom)) {
        return QString();
    }
    return QStringLiteral("extents are %1; expected %2").arg(describe(actual), describe(expected));
}
