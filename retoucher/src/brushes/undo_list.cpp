/*
 * Keeps a run's stroke changes in one locked global array and moves through it by exchanging
 * pixels with the image. undoIndex splits that array: entries below it are applied, and those from
 * it up to undoCount are undone and wait for redo. A push takes the press's pixels from the stroke
 * backup, stores them at the split and drops the undone tail; an undo or redo swaps one entry's
 * pixels and then moves the split.
 */
#include "undo_list.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "canvas_window.h"
#include "dib_utils.h"
#include "retouch_state.h"
#include "stroke_backup.h"
#include "win/memory.h"
#include "win/user.h"

using retoucher::CurrentState;
using retoucher::RetouchState;
using retoucher::UndoEntry;

namespace {

std::span<UndoEntry> entries(const RetouchState& s) {
    if (!s.undoEntries) return {};
    return {static_cast<UndoEntry*>(s.undoEntries), static_cast<std::size_t>(s.undoCount)};
}

// Frees the array alone, not the pixel blocks its entries own, so grow can move those entries to a
// new array by a plain byte copy. undoCount stays as it was, which is why entries checks the
// pointer first.
void free_array(RetouchState& s) {
    if (s.undoEntries) {
        HGLOBAL block = GlobalHandle(s.undoEntries);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    s.undoEntries = nullptr;
}

// A new locked array of `count` entries holding the first `keep` of the old
// one; the old block is freed only once the new one exists.
bool grow(RetouchState& s, LONG count, LONG keep) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                sizeof(UndoEntry) * static_cast<std::size_t>(count));
    if (!block) return false;
    void* fresh = GlobalLock(block);
    if (!fresh) {
        GlobalFree(block);
        return false;
    }
    if (s.undoEntries && keep > 0)
        std::memcpy(fresh, s.undoEntries, sizeof(UndoEntry) * static_cast<std::size_t>(keep));
    free_array(s);
    s.undoEntries = fresh;
    return true;
}

// Swaps the entry's saved pixels with the image's pixels of its rectangle.
bool swap_pixels(RetouchState& s, UndoEntry& e) {
    // Mid-stroke, the pixels keep the press's pixels for the stroke's own entry.
    retoucher::SaveStrokeRect(s, e.rect);
    HGLOBAL image = retoucher::RunImage();
    // The current pixels are cut out before the paste overwrites them. They become the entry's
    // saved block, so the same swap serves undo and redo alike.
    HGLOBAL now = DibExtractRect(image, &e.rect);
    if (!now) return false;
    DibPasteRect(image, e.saved, &e.rect);
    GlobalFree(e.saved);
    e.saved = now;
    InvalidateImageRect(s.canvasWnd, &e.rect);
    return true;
}

} // namespace

void UndoReset() {
    RetouchState* s = CurrentState();
    if (!s) return;
    UndoFree();
    s->undoIndex = 0;
    s->undoCount = 0;
}

void UndoFree() {
    RetouchState* s = CurrentState();
    if (!s) return;
    for (UndoEntry& e : entries(*s))
        if (e.saved) GlobalFree(e.saved);
    free_array(*s);
    s->undoIndex = 0;
    s->undoCount = 0;
}

BOOL PushUndo(const RECT* rect) {
    RetouchState* s = CurrentState();
    if (!s || !rect) return 0;
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!DibInfo(retoucher::RunImage(), &width, &height, &bits)) return 0;
    const RECT clamped{std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0),
                       std::min<LONG>(rect->right, width), std::min<LONG>(rect->bottom, height)};
    if (clamped.right <= clamped.left || clamped.bottom <= clamped.top) return 0;
    HGLOBAL saved = retoucher::ExtractStrokeRect(*s, clamped);
    if (!saved) return 0;
    // The redo tail goes only once the new entry has a place.
    const LONG index = s->undoIndex;
    const auto list = entries(*s);
    const bool had_room = s->undoEntries && static_cast<LONG>(list.size()) > index;
    if (!had_room && !grow(*s, index + 1, index)) {
        GlobalFree(saved);
        return 0;
    }
    // With undoIndex 3 and undoCount 5, entries 3 and 4 lose their pixels, the new entry takes
    // slot 3 and undoCount becomes 4.
    for (LONG i = index; i < s->undoCount; ++i) {
        UndoEntry& e = static_cast<UndoEntry*>(s->undoEntries)[i];
        if (e.saved) GlobalFree(e.saved);
        e.saved = HGLOBAL();
    }
    static_cast<UndoEntry*>(s->undoEntries)[index] = UndoEntry{s->currentTool, clamped, saved};
    s->undoCount = index + 1;
    s->undoIndex = index + 1;
    return 1;
}

BOOL UndoRedo(BOOL undo) {
    RetouchState* s = CurrentState();
    if (!s || s->undoCount == 0 || !s->undoEntries) return 0;
    auto list = entries(*s);
    if (undo) {
        if (s->undoIndex <= 0) return 1;
        // The index moves only after a successful swap, so a failed cut leaves the image and the
        // list in step. The answer is 1 even then, and also at either end of the list.
        if (swap_pixels(*s, list[static_cast<std::size_t>(s->undoIndex - 1)])) --s->undoIndex;
    } else {
        if (s->undoIndex >= s->undoCount) return 1;
        if (swap_pixels(*s, list[static_cast<std::size_t>(s->undoIndex)])) ++s->undoIndex;
    }
    return 1;
}
