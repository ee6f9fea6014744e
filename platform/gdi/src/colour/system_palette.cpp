/*
 * Holds the 256 colours of the system palette, together with who owns each slot and whether its
 * colour may be animated. Realising a palette claims slots here, and pixel code reads the packed
 * rgb copies to turn indices into colours and back. Changing slots does not move the generation
 * counter by itself: the caller bumps it once after a batch. Two optional callbacks link the
 * palette to the window side, one told of changes and one asked which window is in the foreground.
 */
#include "system_palette.h"

#include <atomic>
#include <functional>

#include "color.h"
#include "win/gdi.h"
#include "zw/gdi_surface.h"

namespace zw::gdi {

namespace {

constexpr PALETTEENTRY kStatic[kStaticColorCount] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// Differs from 0, so the search for a free slot passes over static entries, and
// release_all_free_entries recognises them by it.
constexpr std::uint32_t kStaticOwner = 0xFFFFFFFFu;

struct State {
    std::array<PALETTEENTRY, kSystemPaletteSize> entries{};
    // The same colours as entries, packed for fast lookup; the two must be written together.
    std::array<std::uint32_t, kSystemPaletteSize> rgb{};
    std::array<std::uint32_t, kSystemPaletteSize> owner{};
    std::array<bool, kSystemPaletteSize> reserved{};
    std::atomic<std::uint64_t> generation{1};
    std::function<void(HWND)> changed_hook;
    std::function<bool(HWND)> foreground_query;

    State() { reset(); }

    // Restores the static colours, with every other slot black and free. The callbacks stay
    // installed, and the generation goes on counting up rather than restarting, so a remembered
    // number does not match again.
    void reset() {
        for (int i = 0; i < kSystemPaletteSize; ++i) {
            entries[i] = PALETTEENTRY{0, 0, 0, 0};
            owner[i] = 0;
            reserved[i] = false;
        }
        for (int i = 0; i < kStaticColorCount; ++i) {
            // Static colours 0 to 9 keep their index and 10 to 19 go to the top: number 10 lands
            // at 246 and 19 at 255.
            int index = static_system_index(i);
            entries[index] = kStatic[i];
            owner[index] = kStaticOwner;
        }
        for (int i = 0; i < kSystemPaletteSize; ++i) rgb[i] = entry_rgb(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
        ++generation;
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::span<const PALETTEENTRY> default_palette_entries() { return kStatic; }

std::uint32_t system_palette_rgb(int index) { return state().rgb[static_cast<std::size_t>(index & 0xFF)]; }

const std::array<std::uint32_t, kSystemPaletteSize>& system_palette_rgbs() { return state().rgb; }

int nearest_static_index(std::uint32_t rgb) {
    int best = 0, best_d = 1 << 30;
    for (int i = 0; i < kStaticColorCount; ++i) {
        const PALETTEENTRY& e = kStatic[i];
        int d = rgb_distance(rgb, entry_rgb(e.peRed, e.peGreen, e.peBlue));
        if (d < best_d) {
            best_d = d;
            best = static_system_index(i);
        }
    }
    return best;
}

// Searches claimed and free slots alike, so the result may be a slot whose colour a later claim
// changes.
int nearest_system_index(std::uint32_t rgb) { return nearest_rgb_index(state().rgb, rgb); }

std::uint32_t system_entry_owner(int index) { return state().owner[static_cast<std::size_t>(index)]; }

bool system_entry_reserved(int index) { return state().reserved[static_cast<std::size_t>(index)]; }

// Takes the slot over without looking at its present owner; the caller chooses one that is free or
// its own. The index must be 0 to 255, as it is not masked here.
void claim_system_entry(int index, std::uint32_t owner, const PALETTEENTRY& entry) {
    State& s = state();
    s.owner[index] = owner;
    s.reserved[index] = (entry.peFlags & PC_RESERVED) != 0;
    set_system_entry_color(index, entry);
}

void set_system_entry_color(int index, const PALETTEENTRY& entry) {
    State& s = state();
    // The flags are dropped from the stored entry; whether it is reserved is kept in its own
    // array.
    s.entries[index] = PALETTEENTRY{entry.peRed, entry.peGreen, entry.peBlue, 0};
    s.rgb[index] = entry_rgb(entry.peRed, entry.peGreen, entry.peBlue);
}

// Frees the slots but leaves their colours, so pixels using them look the same until someone
// claims the slots anew.
void release_entries_of(std::uint32_t owner) {
    State& s = state();
    for (int i = 0; i < kSystemPaletteSize; ++i)
        if (s.owner[i] == owner) {
            s.owner[i] = 0;
            s.reserved[i] = false;
        }
}

void release_all_free_entries() {
    State& s = state();
    for (int i = 0; i < kSystemPaletteSize; ++i)
        if (s.owner[i] != kStaticOwner) {
            s.owner[i] = 0;
            s.reserved[i] = false;
        }
}

void bump_system_palette_generation() { ++state().generation; }

void notify_palette_changed(std::uint32_t hwnd) {
    if (state().changed_hook) state().changed_hook(HWND(hwnd));
}

bool is_foreground_window(std::uint32_t hwnd) {
    // With no query installed every window counts as foreground, so realising can then take over
    // all non-static slots.
    if (!state().foreground_query) return true;
    return state().foreground_query(HWND(hwnd));
}

std::span<const PALETTEENTRY> system_palette() { return state().entries; }

std::uint64_t system_palette_generation() { return state().generation.load(); }

void reset_system_palette() { state().reset(); }

void set_palette_changed_hook(std::function<void(HWND)> hook) { state().changed_hook = std::move(hook); }

void set_foreground_query(std::function<bool(HWND)> query) { state().foreground_query = std::move(query); }

}  // namespace zw::gdi
