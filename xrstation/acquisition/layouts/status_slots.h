// The full-mouth Status window's fixed series: 20 slots (ids 101-120)
// around the image list, their tables in dialog units of a 322 x 260-unit
// window, the teeth that fill each slot, the 12-slot arrangement and the
// rules an acquisition follows. Pure functions: the window applies them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "win/types.h"

inline constexpr int kStatusSlots = 20;
inline constexpr int kFirstStatusSlot = 101;
inline constexpr int kLastStatusSlot = 120;
inline constexpr int kStatusBaseWidth = 322; // dialog units
inline constexpr int kStatusBaseHeight = 260;

// The variant kept in the context's layout mode field.
enum StatusVariant : int { kStatusTwenty = 0, kStatusTwelve = 1, kStatusAlternate = 2 };

struct StatusTableEntry {
    std::int16_t x, y, width, height;
};
// 20 slots then the image list.
using StatusTable = std::array<StatusTableEntry, kStatusSlots + 1>;
const StatusTable& DefaultStatusTable();
const StatusTable& AlternateStatusTable();

// A rectangle converted to pixels by the dialog's base units, scaled by the
// client size over the client size of the 322 x 260-unit window.
RECT ScaleStatusRect(const RECT& pixels, SIZE client, SIZE baseClient);

// The 12-slot arrangement (on) or back to 20 (off) on the slots' current
// rectangles (client coordinates, index = slot id - 101): new sizes from
// slot 102's, anchored corners kept; `hidden` tells which slots hide.
struct StatusArrangement {
    std::array<RECT, kStatusSlots> rects;
    std::array<bool, kStatusSlots> hidden;
};
StatusArrangement ArrangeTwelveSlots(const std::array<RECT, kStatusSlots>& current, bool twelve);
bool HiddenInTwelveSlots(int slotId);

// The FDI teeth (0 = none) that fill a slot without a remembered image.
std::array<int, 2> StatusSlotTeeth(int variant, int slotId);

// Per slot, the tooth whose last radiograph fills it: quadrant * 8 + tooth
// index, or -1. `counts` holds the radiograph count of each tooth list
// (index quadrant * 8 + tooth). Later teeth win a slot listing two.
std::array<int, kStatusSlots> PlanSlotsFromTeeth(int variant, std::span<const std::uint16_t, 32> counts);

// Per slot, the first list item whose file number (not 0) equals the
// slot's assignment on its low 12 bits, or -1.
std::array<int, kStatusSlots> MatchSlotAssignments(std::span<const std::int16_t, kStatusSlots> assignments,
                                                   std::span<const int> listFileNumbers);
bool SameStatusNumber(int assignment, int fileNumber);

// The turn of an image acquired into a slot: half turn by jaw ("arcsup" for
// 101-110, "arcinf" for 111-120), mirror always for 101-105 and 116-120, by
// "MesDDisGauche" for 106-110 and "MesDDisDroite" for 111-115.
struct SlotTurn {
    bool halfTurn;
    bool mirror;
};
SlotTurn StatusSlotTurn(int slotId, bool upperHalfTurn, bool lowerHalfTurn, bool mirrorLeft, bool mirrorRight);
// The slot selected after an acquisition: the next by number, 101 after 120.
int NextStatusSlot(int slotId);

// The print position of a slot: id - 101 for 20 images, its place in the
// 12-slot order otherwise; -1 when the slot does not print.
int StatusPrintIndex(int slotId, bool twelve);
