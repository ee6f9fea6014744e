// The image as it was at a stroke's press, kept row by row in the stroke's
// snapshot: a row is copied (and its coverage row cleared) the first time the
// stroke is about to change it or the stroke's undo entry reads it. Rows the
// stroke never reaches are never copied, so a press costs nothing in
// proportion to the image and a stroke only the rows it covers.
#pragma once

#include "retouch_state.h"
#include "win/types.h"

namespace retoucher {

// At a press: the snapshot sized like the run's image (the last stroke's
// block is kept when the size holds) with no row saved yet.
void BeginStrokeBackup(RetouchState& s);

// Before image rows top .. bottom - 1 change or are read from the snapshot:
// each row not yet saved in this stroke is copied into it, and the stroke's
// coverage row (when the coverage has the image's size) is cleared.
void SaveStrokeRows(RetouchState& s, LONG top, LONG bottom);

// After the stroke's undo entry is taken: later changes are no stroke's.
void EndStrokeBackup(RetouchState& s);

} // namespace retoucher
