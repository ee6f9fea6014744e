/*
 * Holds, for each of the 32 teeth, a state byte, a mark and a growable list of drawing records.
 * The byte packs the selection flag and the deciduous offset, so each setter changes its own bits
 * and keeps the others. ResetChartState frees old lists and then gives each tooth one plain
 * record, without which the painter draws nothing for it.
 */
#include "chart_state.h"

#include <cstring>

#include "win/memory.h"

std::uint8_t ChartToothBytes[kChartTeeth];
std::uint8_t ChartMarks[kChartTeeth];
ToothSelection ChartAnchor{-1, -1};
std::uint16_t ChartViewWord = 2;
ChartElementList ChartElements[kChartTeeth];
ChartSettingsValues ChartSettings;

namespace {

// The element description the workstation builds every tooth's list from:
// kept all zero (a plain tooth, state 0).
ChartElement CurrentElement{};

int index_of(int quadrant, int tooth) {
    // Quadrant 2, tooth 3 is index 19.
    return quadrant * 8 + tooth;
}

// Appends one record to the tooth's list; on memory failure the list stays
// as it was.
void append_element(ChartElementList& list, const ChartElement& element) {
    HGLOBAL block = list.block;
    // Room for one more record: a list of 2 asks for 3 * 106 = 318 bytes.
    std::size_t size = (std::size_t{list.count} + 1) * sizeof(ChartElement);
    HGLOBAL grown = block ? GlobalReAlloc(block, size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                          : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!grown) return;
    auto* records = static_cast<ChartElement*>(GlobalLock(grown));
    if (!records) {
        // The reallocation has already replaced the old block, so the new handle is kept even
        // though no record was added.
        list.block = grown;
        return;
    }
    records[list.count] = element;
    GlobalUnlock(grown);
    list.block = grown;
    ++list.count;
}

} // namespace

int ToothDeciduousOffset(int quadrant, int tooth) {
    if (!IsChartTooth(quadrant, tooth)) return 0;
    // The mask drops the flag: a selected deciduous tooth holds 0xA8, which leaves 40.
    return (ChartToothBytes[index_of(quadrant, tooth)] & 0x7F) == kDeciduousOffset
               ? kDeciduousOffset
               : 0;
}

void SetToothDeciduous(int quadrant, int tooth) {
    if (!IsChartTooth(quadrant, tooth)) return;
    std::uint8_t& b = ChartToothBytes[index_of(quadrant, tooth)];
    b = static_cast<std::uint8_t>((b & kToothFlag) | kDeciduousOffset);
}

void ClearToothDeciduous(int quadrant, int tooth) {
    if (!IsChartTooth(quadrant, tooth)) return;
    ChartToothBytes[index_of(quadrant, tooth)] &= kToothFlag;
}

int IsToothSelected(int quadrant, int tooth) {
    if (!IsChartTooth(quadrant, tooth)) return 0;
    return (ChartToothBytes[index_of(quadrant, tooth)] & kToothFlag) ? 1 : 0;
}

int SetToothSelected(int quadrant, int tooth, int on) {
    if (!IsChartTooth(quadrant, tooth)) return 0;
    std::uint8_t& b = ChartToothBytes[index_of(quadrant, tooth)];
    b = static_cast<std::uint8_t>(on ? (b | kToothFlag) : (b & ~kToothFlag));
    return 1;
}

void ResetChartState() {
    CurrentElement = ChartElement{};
    std::memset(ChartToothBytes, 0, sizeof ChartToothBytes);
    std::memset(ChartMarks, 0, sizeof ChartMarks);
    // Lists of an earlier opening are freed, not dropped.
    ReleaseChartLists();
    for (ChartElementList& list : ChartElements) append_element(list, CurrentElement);
    SelectedTooth = {-1, -1};
    ChartAnchor = {-1, -1};
}

void ReleaseChartLists() {
    for (ChartElementList& list : ChartElements) {
        if (list.block) GlobalFree(list.block);
        // Clearing the handle and count makes a second release harmless.
        list = ChartElementList{};
    }
}
