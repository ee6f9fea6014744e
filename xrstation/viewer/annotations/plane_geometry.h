// Integer geometry on point arrays for implant outlines. Angles are in
// tenths of a degree, converted with the factor 573 (ten times 57.3), and
// every floating result is truncated toward zero, so stored angles and
// outlines come out the same everywhere.
#pragma once

#include "win/types.h"

// Angle of the vector (x1, y1) -> (x2, y2): 0 straight down, -900 right,
// +900 left, -1800 up; a zero vector counts as (1, 1).
int GetVectorAngle(int x1, int y1, int x2, int y2);
int RotatePoint(POINT* point, int cx, int cy, int angle);
// Turns the first count - 1 points and closes the polygon with the first.
int RotatePolygon(POINT* points, int count, int cx, int cy, int angle);
// Bounds from (32767, 32767, -32767, -32767): an empty array stays inverted.
void GetPolygonBounds(const POINT* points, int count, RECT* rect);
// In `rect` or, without one, in the points' bounds; right and bottom out.
int IsPointInBounds(const POINT* points, int count, int x, int y, const RECT* rect);
// Crossing parity of the ray to (32767, y), once inside the bounds.
int IsPointInPolygon(const POINT* points, int count, int x, int y, const RECT* rect);
int SegmentsCross(POINT p1, POINT p2, POINT p3, POINT p4);
int OffsetPoints(POINT* points, int count, int dx, int dy);
// Scales by the ratio of the rectangles' sizes; origins are not moved.
int ScalePointsToRect(POINT* points, int count, const RECT* from, const RECT* to);
