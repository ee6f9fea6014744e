#include "tile_teeth.h"

#include <cstdio>
#include <cstring>

#include "language_code.h"
#include "status_layout_record.h"
#include "tooth_numbering.h"

namespace {

bool universal() {
    return std::strncmp(LanguageCode, "ENU", 3) == 0;
}

// FDI tooth of a mask bit: quadrants 1 and 4 count down from the back
// (bit 7 = 18, 48), quadrants 2 and 3 up from the front (bit 7 = 21, 31).
int fdi_of(int quadrant, int bit) {
    return (quadrant == 0 || quadrant == 3) ? (quadrant + 1) * 10 + bit + 1
                                            : (quadrant + 1) * 10 + 8 - bit;
}

std::string shown(int quadrant, int bit) {
    if (!universal()) return std::to_string(fdi_of(quadrant, bit));
    // The lower teeth read 17..24 and 25..32 from bit 0 up, so the list ascends.
    if (quadrant == 2) return std::to_string(17 + bit);
    if (quadrant == 3) return std::to_string(25 + bit);
    char tooth[8];
    std::snprintf(tooth, sizeof tooth, "%d", fdi_of(quadrant, bit));
    FormatToothText(tooth, tooth);
    return tooth;
}

} // namespace

std::string TileTeethText(const std::uint8_t (&teeth)[4]) {
    std::string text;
    for (int q = 0; q < 4; ++q) {
        const bool ascending = universal() && q >= 2;
        for (int step = 0; step < 8; ++step) {
            const int bit = ascending ? step : 7 - step;
            if (!(teeth[q] & (1 << bit))) continue;
            if (!text.empty()) text += ',';
            text += shown(q, bit);
        }
    }
    return text;
}

void FormatTileTeeth(LPSTR text, int index) {
    if (!text) return;
    text[0] = '\0';
    if (index < 0 || index >= kMaxLayoutTiles) return;
    std::uint8_t teeth[4];
    std::memcpy(teeth, CurrentStatusLayout.tiles[index].teeth, 4);
    std::snprintf(text, 100, "%s", TileTeethText(teeth).c_str());
}

bool ToothBoxBit(int id, int& quadrant, int& bit) {
    const int k = id - kFirstToothBox;
    if (k < 0 || k >= 32) return false;
    if (k < 16) { // 1201..1216: quadrants 1 and 2, bits 7 down to 0
        quadrant = k / 8;
        bit = 7 - k % 8;
    } else {      // 1224 down to 1217 and 1232 down to 1225: quadrants 3 and 4
        quadrant = 2 + (k - 16) / 8;
        bit = (k - 16) % 8;
    }
    return true;
}

std::string ToothLabel(int id) {
    const int k = id - kFirstToothLabel;
    if (k < 0 || k >= 32) return {};
    if (universal()) return std::to_string(k + 1); // 1241..1272 read 1..32
    if (k < 8) return std::to_string(18 - k);
    if (k < 16) return std::to_string(21 + k - 8);
    if (k < 24) return std::to_string(38 - (k - 16)); // 1257 = 38 .. 1264 = 31
    return std::to_string(41 + (k - 24));             // 1265 = 41 .. 1272 = 48
}
