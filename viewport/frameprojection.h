// The frame's projection: the orthographic projection of the view state's
// extents that every frame draws through, and the pick narrows; and whether
// the viewport has an area to project onto at all.
#ifndef FRAMEPROJECTION_H
#define FRAMEPROJECTION_H

// Whether the last resize gave the viewport an area to project onto.
bool hasArea();

// Multiplies the projection of the extents onto the current matrix.
void loadFrameProjection();

#endif // FRAMEPROJECTION_H
