// The teeth a free layout tile is meant for, as text and as the teeth
// dialog's (template 1200) boxes and labels: FDI numbers, or Universal ones
// with the language code "ENU".
#pragma once

#include <cstdint>
#include <string>

#include "win/types.h"

inline constexpr int kTileTeethDialog = 1200;
inline constexpr int kFirstToothBox = 1201;   // 1201..1232
inline constexpr int kHalfTurnBox = 1233;
inline constexpr int kMirrorBox = 1234;
inline constexpr int kFirstToothLabel = 1241; // 1241..1272

// The four masks as "18,11,21,..." (no trailing comma).
std::string TileTeethText(const std::uint8_t (&teeth)[4]);
// The teeth of tile `index` of CurrentStatusLayout into `text` (at least
// 100 bytes: 32 teeth of two digits and their commas).
void FormatTileTeeth(LPSTR text, int index);

// Quadrant (0..3) and bit (0..7) of tooth box 1201..1232; false for others.
bool ToothBoxBit(int id, int& quadrant, int& bit);
// The label of tooth static 1241..1272; empty for others.
std::string ToothLabel(int id);
