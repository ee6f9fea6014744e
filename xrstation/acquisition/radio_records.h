// The radiograph information record as the store handles it: making a new
// record, the references list items hold, and the questions asked of a
// record's panoramic exposure data.
#pragma once

#include <cstdint>

#include "radio_info.h"
#include "win/types.h"

#pragma pack(push, 1)
// What a list-box item or a pane holds to name a record: the record list's
// handle and the record's index in it.
struct RadioRef {
    std::uint32_t list;
    std::int32_t index;
};
#pragma pack(pop)
static_assert(sizeof(RadioRef) == 8);

// A new moveable, zero-filled record with the bitmap marker, the signature
// and the record version; null when memory fails.
HGLOBAL NewRadioInfo();

// Reads a reference block into its list and index (both 0 when the block
// cannot be read).
void GetListItemRef(HGLOBAL ref, HGLOBAL* list, int* index);

// Orders two references by the file numbers of their records: -1, 0 or 1.
// A reference whose record cannot be reached compares as equal.
int CompareRefsByNumber(const RadioRef& a, const RadioRef& b);

// True when the record carries panoramic exposure data with a current and an
// exposure time.
bool HasPanoExposure(const RadioInfo* record);

namespace radio_records {

// The record at `index` of a record list, locked; null when the list cannot
// be locked or is too small. Undo with GlobalUnlock(list).
RadioInfo* LockRecord(HGLOBAL list, int index);

} // namespace radio_records
