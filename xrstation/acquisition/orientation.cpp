/*
 * Works from two fixed tables: one lists the operations behind each orientation code, the other
 * gives the code that results when one more operation follows. Display flags record which
 * operations occur but not their order, so writing a code to flags and reading it back can give a
 * different code. Applying a code to a bitmap consults both, the table for the order and the
 * record's flags for permission.
 */
#include "orientation.h"

#include <array>

#include "dibkit/dib_toolkit.h"
#include "win/memory.h"

namespace {

using orientation::kCodeCount;
constexpr int Q = orientation::kQuarterTurn;
constexpr int H = orientation::kHalfTurn;
constexpr int M = orientation::kMirror;

// The operations of each code, in order; 0 ends a shorter sequence.
constexpr std::array<std::array<int, 3>, kCodeCount> kOperations{{
    {0, 0, 0},
    {Q, 0, 0},
    {H, 0, 0},
    {M, 0, 0}, //
    {Q, H, 0},
    {H, Q, 0},
    {Q, M, 0},
    {M, Q, 0}, //
    {H, M, 0},
    {M, H, 0},
    {Q, H, M},
    {Q, M, H}, //
    {H, Q, M},
    {H, M, Q},
    {M, Q, H},
    {M, H, Q},
}};

// The code after one more quarter turn, half turn or mirror.
constexpr std::array<std::array<int, 3>, kCodeCount> kComposition{{
    {1, 2, 3},
    {2, 4, 6},
    {5, 0, 8},
    {7, 9, 0}, //
    {0, 1, 10},
    {0, 1, 12},
    {3, 11, 1},
    {9, 14, 4}, //
    {13, 3, 2},
    {15, 3, 2},
    {8, 6, 4},
    {9, 6, 4}, //
    {8, 6, 5},
    {3, 7, 1},
    {3, 7, 1},
    {3, 7, 1},
}};

// The padding 0 of a short sequence reaches the default and adds no bit.
std::uint8_t enabling_bit(int operation) {
    switch (operation) {
    case Q:
        return radio_info::kFlagQuarterTurn;
    case H:
        return radio_info::kFlagHalfTurn;
    case M:
        return radio_info::kFlagMirror;
    default:
        return 0;
    }
}

// Guards the table lookups, which index directly with the code.
bool valid_code(int code) {
    return code >= 0 && code < kCodeCount;
}

} // namespace

void SetOrientationFlags(int code, std::uint8_t* flags) {
    if (!flags || !valid_code(code)) return;
    constexpr std::uint8_t all =
        radio_info::kFlagQuarterTurn | radio_info::kFlagHalfTurn | radio_info::kFlagMirror;
    // Clearing the three bits before setting new ones drops operations of the previous code. Code
    // 4 (quarter, half) leaves the mirror bit clear.
    std::uint8_t bits = 0;
    for (int operation : kOperations[code]) bits |= enabling_bit(operation);
    *flags = static_cast<std::uint8_t>((*flags & ~all) | bits);
}

int ComposeOrientation(int code, int operation) {
    if (!valid_code(code) || operation < Q || operation > M) return 0;
    // Row is the code, column the operation less one. Code 4 (quarter, half) plus a quarter turn
    // makes a full circle: kComposition[4][0] is 0.
    return kComposition[code][operation - 1];
}

HGLOBAL ApplyOrientation(int code, HGLOBAL dib, const RadioInfo& record) {
    if (!valid_code(code) || !dib) return dib;
    for (int operation : kOperations[code]) {
        if (operation == 0 || !(record.display_flags & enabling_bit(operation))) continue;
        if (operation == Q) {
            // When no turned bitmap comes back, the given one is kept and the remaining operations
            // still run on it. After a successful turn the caller's old handle is dead, so it must
            // take the returned one.
            if (HGLOBAL turned = RotateDibCounterClockwise(dib)) {
                GlobalFree(dib);
                dib = turned;
            }
        } else if (operation == H) {
            RotateDibHalf(dib);
        } else {
            MirrorDib(dib);
        }
    }
    return dib;
}

int OrientationFromFlags(std::uint8_t flags) {
    const bool quarter = flags & radio_info::kFlagQuarterTurn;
    const bool half = flags & radio_info::kFlagHalfTurn;
    const bool mirror = flags & radio_info::kFlagMirror;
    // Tested from three bits down to one, since a single-bit test placed first would also match
    // the combinations. The order assumed is half, mirror, quarter, so all three bits give 13.
    if (quarter && half && mirror) return 13;
    if (half && mirror) return 8;
    if (half && quarter) return 5;
    if (mirror && quarter) return 7;
    if (half) return 2;
    if (mirror) return 3;
    if (quarter) return 1;
    return 0;
}

bool OrientationTurnsQuarter(int code) {
    if (!valid_code(code)) return false;
    for (int operation : kOperations[code])
        if (operation == Q) return true;
    return false;
}
