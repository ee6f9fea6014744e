/*
 * Maps points between the stored image and its display under an orientation code; the two
 * functions undo each other, so a change to a case in one needs its counterpart in the other.
 */
#include "point_orientation.h"

#include <cstdint>

void OrientPoint(int code, int width, int height, const POINT* in, POINT* out) {
    const LONG x = in->x, y = in->y, w = width, h = height;
    POINT r{x, y};
    // Only the low byte of the code counts.
    switch (static_cast<std::uint8_t>(code)) {
    case 1: r = {y, h - x}; break;
    case 2: r = {w - x, h - y}; break;
    case 3: r = {w - x, y}; break;
    case 4:
    case 5: r = {w - y, x}; break;
    case 6:
    case 13:
    case 14:
    case 15: r = {w - y, h - x}; break;
    case 7:
    case 10:
    case 11:
    case 12: r = {y, x}; break;
    case 8:
    case 9: r = {x, h - y}; break;
    default: break;
    }
    *out = r;
}

// Width and height are the same as for OrientPoint, not swapped for quarter turns. Code 1 on 100 x
// 50 takes (10, 20) to (20, 40), and here back to (50 - 40, 20).
void UnorientPoint(int code, int width, int height, const POINT* in, POINT* out) {
    const LONG x = in->x, y = in->y, w = width, h = height;
    POINT r{x, y};
    switch (static_cast<std::uint8_t>(code)) {
    case 1: r = {h - y, x}; break;
    case 2: r = {w - x, h - y}; break;
    case 3: r = {w - x, y}; break;
    case 4:
    case 5: r = {y, w - x}; break;
    case 6:
    case 13:
    case 14:
    case 15: r = {h - y, w - x}; break;
    case 7:
    case 10:
    case 11:
    case 12: r = {y, x}; break;
    case 8:
    case 9: r = {x, h - y}; break;
    default: break;
    }
    *out = r;
}
