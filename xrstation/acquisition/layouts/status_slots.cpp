/*
 * Holds the geometry and numbering rules of the 20 slots as constant tables indexed by slot id
 * minus 101, and small functions that read them without keeping any state. A caller turns a table
 * rectangle into pixels, scales it, and may then reshape the resulting rectangles for 12 slots.
 * Filling works by tooth, through the tooth tables, or by file number, through a 12-bit
 * comparison. Out-of-range slot ids get a neutral answer such as zero teeth, -1 or the first slot.
 */
#include "status_slots.h"

#include <algorithm>

namespace {

// Entry i belongs to slot 101 + i and entry 20 to the image list, so reordering rows would move
// the wrong window. Slot 104, for example, is entry 3 at x 88, y 1.
constexpr StatusTable kDefault{{
    {1, 51, 35, 50},    {36, 51, 35, 50},   {71, 51, 35, 50},   {88, 1, 35, 50},    {123, 1, 35, 50},
    {158, 1, 35, 50},   {193, 1, 35, 50},   {211, 51, 35, 50},  {246, 51, 35, 50},  {281, 51, 35, 50},
    {1, 126, 35, 50},   {36, 126, 35, 50},  {71, 126, 35, 50},  {88, 176, 35, 50},  {123, 176, 35, 50},
    {158, 176, 35, 50}, {193, 176, 35, 50}, {211, 126, 35, 50}, {246, 126, 35, 50}, {281, 126, 35, 50},
    {111, 52, 92, 122},
}};

constexpr StatusTable kAlternate{{
    {2, 92, 40, 50},    {2, 51, 50, 40},    {53, 51, 50, 40},   {79, 92, 40, 50},   {120, 92, 40, 50},
    {161, 92, 40, 50},  {202, 92, 40, 50},  {217, 51, 50, 40},  {268, 51, 50, 40},  {278, 92, 40, 50},
    {2, 146, 40, 50},   {2, 197, 50, 40},   {53, 197, 50, 40},  {79, 146, 40, 50},  {120, 146, 40, 50},
    {161, 146, 40, 50}, {202, 146, 40, 50}, {217, 197, 50, 40}, {268, 197, 50, 40}, {278, 146, 40, 50},
    {127, 2, 76, 84},
}};

constexpr std::array<std::array<int, 2>, kStatusSlots> kDefaultTeeth{{
    {18, 0},  {17, 0},  {16, 15}, {14, 13}, {12, 11}, {21, 22}, {23, 24}, {25, 26}, {27, 0},  {28, 0},
    {48, 0},  {47, 0},  {46, 45}, {44, 43}, {42, 41}, {31, 32}, {33, 34}, {35, 36}, {37, 0},  {38, 0},
}};

// Teeth 14, 24, 34 and 44 each stand in two neighbouring slots here, 14 in both 103 and 104.
// PlanSlotsFromTeeth stops at the first slot found, so 14 can only fill 103.
constexpr std::array<std::array<int, 2>, kStatusSlots> kAlternateTeeth{{
    {18, 0},  {17, 16}, {15, 14}, {13, 14}, {11, 12}, {21, 22}, {23, 24}, {25, 24}, {27, 26}, {28, 0},
    {48, 0},  {47, 46}, {45, 44}, {43, 44}, {41, 42}, {31, 32}, {33, 34}, {35, 34}, {37, 36}, {38, 0},
}};

constexpr int kTwelveOrder[] = {101, 103, 105, 106, 108, 110, 111, 113, 115, 116, 118, 120};
// This list and the next one together hold exactly the ids of kTwelveOrder. A slot missing from
// both would keep its 20-slot size.
constexpr int kKeepTopLeft[] = {101, 106, 108, 111, 116, 118};
constexpr int kKeepTopRight[] = {103, 105, 110, 113, 115, 120};
constexpr int kHiddenInTwelve[] = {102, 104, 107, 109, 112, 114, 117, 119};

bool valid_slot(int slotId) {
    return slotId >= kFirstStatusSlot && slotId <= kLastStatusSlot;
}

template <std::size_t N> bool listed(const int (&ids)[N], int id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

} // namespace

const StatusTable& DefaultStatusTable() {
    return kDefault;
}
const StatusTable& AlternateStatusTable() {
    return kAlternate;
}

// Width and height are scaled on their own rather than as edges, so slots of equal size stay equal
// after truncation. Going from a base of 400 to 600, left 11 and width 35 give 16 and 52, hence
// right 68, where scaling the edge 46 would give 69. An empty base returns the input and avoids a
// division by zero.
RECT ScaleStatusRect(const RECT& pixels, SIZE client, SIZE baseClient) {
    if (baseClient.cx <= 0 || baseClient.cy <= 0) return pixels;
    auto sx = [&](LONG v) { return LONG(v * client.cx / baseClient.cx); };
    auto sy = [&](LONG v) { return LONG(v * client.cy / baseClient.cy); };
    const LONG x = sx(pixels.left), y = sy(pixels.top);
    return {x, y, x + sx(pixels.right - pixels.left), y + sy(pixels.bottom - pixels.top)};
}

bool HiddenInTwelveSlots(int slotId) {
    return listed(kHiddenInTwelve, slotId);
}

StatusArrangement ArrangeTwelveSlots(const std::array<RECT, kStatusSlots>& current, bool twelve) {
    StatusArrangement out{current, {}};
    // Neither anchor list names 102, so its size never changes and repeated calls cannot make the
    // enlargement add up.
    const RECT& model = current[1]; // slot 102 keeps the 20-slot size while hidden
    const LONG w = model.right - model.left, h = model.bottom - model.top;
    // A slot of 60 x 70 becomes 90 x 60, so two slots take the width of three.
    const LONG nw = twelve ? w * 3 / 2 : w;
    const LONG nh = twelve ? h - h / 7 : h;
    for (int i = 0; i < kStatusSlots; ++i) {
        const int id = kFirstStatusSlot + i;
        RECT& r = out.rects[std::size_t(i)];
        if (listed(kKeepTopLeft, id)) {
            r.right = r.left + nw;
            r.bottom = r.top + nh;
        } else if (listed(kKeepTopRight, id)) {
            r.left = r.right - nw;
            r.bottom = r.top + nh;
        }
        out.hidden[std::size_t(i)] = twelve && HiddenInTwelveSlots(id);
    }
    return out;
}

std::array<int, 2> StatusSlotTeeth(int variant, int slotId) {
    if (!valid_slot(slotId)) return {0, 0};
    const auto& table = variant == kStatusAlternate ? kAlternateTeeth : kDefaultTeeth;
    return table[std::size_t(slotId - kFirstStatusSlot)];
}

// The inner search stops at the first slot listing the tooth, while a later tooth overwrites an
// earlier one. Quadrant 3, tooth 5 is key 29 and FDI 46; in the default table it takes slot 113
// from 45, key 28.
std::array<int, kStatusSlots> PlanSlotsFromTeeth(int variant, std::span<const std::uint16_t, 32> counts) {
    std::array<int, kStatusSlots> plan;
    plan.fill(-1);
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        for (int tooth = 0; tooth < 8; ++tooth) {
            const int key = quadrant * 8 + tooth;
            if (!counts[std::size_t(key)]) continue;
            const int fdi = 10 * (quadrant + 1) + tooth + 1;
            for (int slot = kFirstStatusSlot; slot <= kLastStatusSlot; ++slot) {
                const auto teeth = StatusSlotTeeth(variant, slot);
                if (teeth[0] != fdi && teeth[1] != fdi) continue;
                plan[std::size_t(slot - kFirstStatusSlot)] = key;
                break;
            }
        }
    }
    return plan;
}

// Numbers 4096 apart compare equal: assignment 3 matches file number 4099.
bool SameStatusNumber(int assignment, int fileNumber) {
    return fileNumber != 0 && (assignment & 0xFFF) == (fileNumber & 0xFFF);
}

std::array<int, kStatusSlots> MatchSlotAssignments(std::span<const std::int16_t, kStatusSlots> assignments,
                                                   std::span<const int> listFileNumbers) {
    std::array<int, kStatusSlots> found;
    found.fill(-1);
    for (int i = 0; i < kStatusSlots; ++i) {
        const int assignment = std::uint16_t(assignments[std::size_t(i)]);
        // Zero marks an empty slot. Without this skip it would match a file number that is a
        // multiple of 4096.
        if (!assignment) continue;
        for (std::size_t item = 0; item < listFileNumbers.size(); ++item) {
            if (!SameStatusNumber(assignment, listFileNumbers[item])) continue;
            found[std::size_t(i)] = int(item);
            break;
        }
    }
    return found;
}

SlotTurn StatusSlotTurn(int slotId, bool upperHalfTurn, bool lowerHalfTurn, bool mirrorLeft, bool mirrorRight) {
    if (!valid_slot(slotId)) return {false, false};
    const bool upper = slotId <= 110;
    bool mirror = false;
    // The two outer groups are tested first, so the next test, up to 110, can only mean 106-110.
    if (slotId <= 105 || slotId >= 116)
        mirror = true;
    else if (slotId <= 110)
        mirror = mirrorLeft;
    else
        mirror = mirrorRight;
    return {upper ? upperHalfTurn : lowerHalfTurn, mirror};
}

int NextStatusSlot(int slotId) {
    return slotId >= kLastStatusSlot || slotId < kFirstStatusSlot ? kFirstStatusSlot : slotId + 1;
}

// With twelve set, 105 gives 2 and the hidden 104 gives -1.
int StatusPrintIndex(int slotId, bool twelve) {
    if (!valid_slot(slotId)) return -1;
    if (!twelve) return slotId - kFirstStatusSlot;
    const auto at = std::find(std::begin(kTwelveOrder), std::end(kTwelveOrder), slotId);
    return at == std::end(kTwelveOrder) ? -1 : int(at - std::begin(kTwelveOrder));
}
