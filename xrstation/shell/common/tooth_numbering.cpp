#include "tooth_numbering.h"

#include <cstdio>
#include <cstring>

#include "language_code.h"
#include "window_placement.h"

namespace {

// These conversions rely on start-up having read the code; an empty code
// behaves as any interface other than US English.
bool us_numbering() {
    return std::strncmp(LanguageCode, "ENU", 3) == 0;
}

// Universal position of a tooth, 0 for a quadrant outside 1 to 8.
int universal_position(int quadrant, int unit) {
    switch (quadrant) {
    case 1:
    case 5:
        return 9 - unit;
    case 2:
    case 6:
        return unit + 8;
    case 3:
    case 7:
        return 25 - unit;
    case 4:
    case 8:
        return unit + 24;
    default:
        return 0;
    }
}

} // namespace

int UniversalToFdi(int n) {
    if (!us_numbering()) return n;
    if (n >= 1 && n <= 8) return 19 - n;
    if (n >= 9 && n <= 16) return n + 12;
    if (n >= 17 && n <= 24) return 55 - n;
    if (n >= 25 && n <= 32) return n + 16;
    return 0;
}

int ToothDisplayCode(int quadrant, int unit) {
    if (!us_numbering()) return quadrant * 10 + unit;
    int c = universal_position(quadrant, unit);
    bool deciduous = quadrant >= 5 && quadrant <= 8 && unit <= 5 && c != 0;
    if (!deciduous) return c;
    return c <= 13 ? c + 61 : c + 55; // A to J, then K to T
}

int FormatToothNumber(int quadrant, int unit, LPSTR out) {
    int code = ToothDisplayCode(quadrant, unit);
    if (code <= 32)
        std::sprintf(out, "%d", code);
    else
        std::sprintf(out, "%c", static_cast<char>(code));
    return 1;
}

int FormatToothText(LPSTR out, LPCSTR tooth) {
    int quadrant = tooth[0] - '0';
    int unit = tooth[1] - '0';
    return FormatToothNumber(quadrant, unit, out);
}

int ToothTextToFdi(LPSTR out, LPCSTR number) {
    std::sprintf(out, "%d", UniversalToFdi(shell::leading_int(number)));
    return 1;
}
