// The system palette of an 8-bit screen: 20 static colours (entries 0-9 and
// 246-255) and 236 free entries that logical palettes claim when realised.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "win/bitmap_types.h"

namespace zw::gdi {

inline constexpr int kSystemPaletteSize = 256;
inline constexpr int kStaticColorCount = 20;

// The 20 static colours in logical order (the default palette).
std::span<const PALETTEENTRY> default_palette_entries();
// The system index of entry i (0-19) of the default palette.
constexpr int static_system_index(int i) { return i < 10 ? i : 236 + i; }
constexpr bool is_static_index(int index) { return index < 10 || index >= 246; }

std::uint32_t system_palette_rgb(int index);
const std::array<std::uint32_t, kSystemPaletteSize>& system_palette_rgbs();

// Nearest system index of an rgb value among the static colours.
int nearest_static_index(std::uint32_t rgb);
// Nearest system index among all 256 entries (exact matches first).
int nearest_system_index(std::uint32_t rgb);

// Claims of free entries by realised palettes.
std::uint32_t system_entry_owner(int index);  // 0 = free, else the palette's handle
// Claimed by an animated (PC_RESERVED) entry: no other entry shares it.
bool system_entry_reserved(int index);
void claim_system_entry(int index, std::uint32_t owner, const PALETTEENTRY& entry);
void set_system_entry_color(int index, const PALETTEENTRY& entry);  // animation
void release_entries_of(std::uint32_t owner);
void release_all_free_entries();
void bump_system_palette_generation();

void notify_palette_changed(std::uint32_t hwnd);
bool is_foreground_window(std::uint32_t hwnd);

}  // namespace zw::gdi
