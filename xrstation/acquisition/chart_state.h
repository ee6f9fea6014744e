// The workstation's side of the mouth window's tooth chart: per-tooth state
// bytes and press marks, the selected tooth and the other end of a dragged
// range, the element list drawn for each tooth, the drawing word and the
// chart settings. Indexed by quadrant 0-3 and tooth 0-7 (index q * 8 + t).
#pragma once

#include <cstdint>

#include "acquisition.h"
#include "win/types.h"

inline constexpr int kChartTeeth = 32;
inline constexpr std::uint8_t kDeciduousOffset = 40; // 11 -> 51
inline constexpr std::uint8_t kToothFlag = 0x80;
// Marks while a dragged range is recomputed.
inline constexpr std::uint8_t kMarkKept = 'z';  // on the new range, already marked
inline constexpr std::uint8_t kMarkAdded = '{'; // on the new range, newly marked

// Bit 7: the tooth's flag; low 7 bits: 40 for a deciduous tooth, else 0.
extern std::uint8_t ChartToothBytes[kChartTeeth];
// 0 or 1: the press and drag highlight.
extern std::uint8_t ChartMarks[kChartTeeth];
// The other end of a range being dragged (-1, -1: none).
extern ToothSelection ChartAnchor;
// Bits of ChartViewWord: 2 side views only, 3 both.
extern std::uint16_t ChartViewWord;

#pragma pack(push, 1)
// One element drawn for a tooth: the painter reads the state code, the
// detail bits and the colour; the rest of the description is kept as is.
struct ChartElement {
    std::uint16_t state;
    std::uint8_t flag;
    std::uint16_t detail;
    COLORREF colour;
    std::uint8_t description[89];
    std::int32_t value;
    std::int32_t hidden;
};
#pragma pack(pop)
static_assert(sizeof(ChartElement) == 106);

struct ChartElementList {
    HGLOBAL block; // moveable, count records
    std::uint16_t count;
};
extern ChartElementList ChartElements[kChartTeeth];

// [BoucheMain] settings of the chart.
inline constexpr int kChartNoAlveolus = 1; // "NoAlv": an absent tooth shows its gum line
inline constexpr int kChartSchematic = 2;  // "Schema": schematic drawing, gradient backdrop
struct ChartSettingsValues {
    COLORREF toothColour = 0xC0FFFF; // "ClrDent"
    COLORREF milkColour = 0xFFFFFF;  // "ClrLact"
    int flags = 0;
};
extern ChartSettingsValues ChartSettings;

// Kinds of chart windows (the window's kind property).
inline constexpr int kChartKindMouth = 130;
inline constexpr int kChartKindPanoStrip = 109;
inline constexpr int kChartKindDirect = 131;

// Quadrant 0-3 and tooth 0-7: a tooth of the chart (else none, or the
// images without tooth).
constexpr bool IsChartTooth(int quadrant, int tooth) {
    return quadrant >= 0 && quadrant < 4 && tooth >= 0 && tooth < 8;
}

int ToothDeciduousOffset(int quadrant, int tooth);
// Neither does anything outside quadrant 0-3 and tooth 0-7.
void SetToothDeciduous(int quadrant, int tooth);
void ClearToothDeciduous(int quadrant, int tooth);
int IsToothSelected(int quadrant, int tooth);
int SetToothSelected(int quadrant, int tooth, int on);

// Builds (at the opening of the mouth window) and frees the element lists.
void ResetChartState();
void ReleaseChartLists();
