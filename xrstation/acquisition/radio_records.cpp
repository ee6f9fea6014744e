/*
 * Creates record blocks, reads the references held by list items, and finds single records inside
 * a list block, where they lie one after another, kSize bytes each. A successful LockRecord leaves
 * the list locked, and the caller must unlock the list's handle, not the record's address.
 */
#include "radio_records.h"

#include "pano_driver.h"

#include <cstring>

#include "win/memory.h"

HGLOBAL NewRadioInfo() {
    // GHND memory comes zero-filled, so fields not set here start as zero.
    HGLOBAL block = GlobalAlloc(GHND, radio_info::kSize);
    if (!block) return nullptr;
    auto* record = static_cast<RadioInfo*>(GlobalLock(block));
    record->image_marker = radio_info::kBitmapMarker;
    radio_info::sign(*record);
    GlobalUnlock(block);
    return block;
}

// A null, too small or unlockable reference gives a null list and index 0. Either output may be
// null.
void GetListItemRef(HGLOBAL ref, HGLOBAL* list, int* index) {
    RadioRef value{};
    if (ref && GlobalSize(ref) >= sizeof value) {
        if (const void* p = GlobalLock(ref)) {
            std::memcpy(&value, p, sizeof value);
            GlobalUnlock(ref);
        }
    }
    if (list) *list = HGLOBAL(value.list);
    if (index) *index = value.index;
}

namespace radio_records {

RadioInfo* LockRecord(HGLOBAL list, int index) {
    if (!list || index < 0) return nullptr;
    // Index 2 needs room for three records. This checks the block's size, not the number of
    // records in use, which the caller must respect itself.
    if (GlobalSize(list) < (static_cast<SIZE_T>(index) + 1) * radio_info::kSize) return nullptr;
    auto* base = static_cast<std::uint8_t*>(GlobalLock(list));
    if (!base) return nullptr;
    return reinterpret_cast<RadioInfo*>(base + static_cast<SIZE_T>(index) * radio_info::kSize);
}

} // namespace radio_records

int CompareRefsByNumber(const RadioRef& a, const RadioRef& b) {
    const HGLOBAL listA(a.list);
    const HGLOBAL listB(b.list);
    const RadioInfo* ra = radio_records::LockRecord(listA, a.index);
    if (!ra) return 0;
    // The number is copied and the lock released before the second record is reached. If either
    // record cannot be reached, the two compare as equal.
    const int numberA = ra->file_number;
    GlobalUnlock(listA);
    const RadioInfo* rb = radio_records::LockRecord(listB, b.index);
    if (!rb) return 0;
    const int numberB = rb->file_number;
    GlobalUnlock(listB);
    return numberA < numberB ? -1 : numberA > numberB ? 1 : 0;
}

bool HasPanoExposure(const RadioInfo* record) {
    if (!record) return false;
    return pano_driver::IsValidLayoutB(pano_driver::ReadExposure(record->exposure_data));
}
