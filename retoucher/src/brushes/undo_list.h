// Undo and redo of the stroke tools: one entry per stroke holding the
// touched rectangle's pixels that are not in the image now (before the
// change while it is applied, after it while it is undone). No length limit;
// the list lives for one run.
#pragma once

#include <cstdint>
#include <type_traits>

#include "win/types.h"

namespace retoucher {

struct UndoEntry {
    LONG toolId;
    RECT rect; // image coordinates, clamped to the image
    HGLOBAL saved;
};
static_assert(std::is_trivially_copyable_v<UndoEntry>);

} // namespace retoucher

void UndoReset();
BOOL PushUndo(const RECT* rect);
BOOL UndoRedo(BOOL undo);
// Frees every entry's pixels and the list (the end of a run).
void UndoFree();
