/*
 * Reads a two-character tooth field as zero-based quadrant and tooth, leaving {-1, -1} on failure.
 */
#include <cstdlib>
#include <string>

#include "acquisition_panel.h"
#include "tooth_numbering.h"

bool ToothFromFieldText(const char* text, bool universal, ToothSelection* tooth) {
    *tooth = {-1, -1};
    if (!text || std::string(text).size() != 2) return false;
    if (universal) {
        const int fdi = UniversalToFdi(std::atoi(text));
        if (fdi / 10 < 1 || fdi / 10 > 4 || fdi % 10 < 1 || fdi % 10 > 8) return false;
        *tooth = {fdi / 10 - 1, fdi % 10 - 1};
        return true;
    }
    // Quadrants 5 to 8 fold onto 0 to 3, so "62" gives {1, 1}.
    const char q = text[0], t = text[1];
    if (q < '1' || q > '8' || t < '1' || t > '8') return false;
    *tooth = {q <= '4' ? q - '1' : q - '5', t - '1'};
    return true;
}
