// Where the frame puts a CAD point: the view's rotations and the current
// extents, modelled independently of the viewport's own code.
#ifndef SCENEPROJECTION_H
#define SCENEPROJECTION_H

#include <QImage>
#include <QPoint>

struct Point3
{
    double x;
    double y;
    double z;
};

// The frame's model-view: the Z rotation acts first, then Y, then X.
Point3 rotated(Point3 p);

// The image pixel that shows a CAD point under the current extents.
QPoint pixelOf(Point3 cad, const QImage &image);

#endif // SCENEPROJECTION_H
