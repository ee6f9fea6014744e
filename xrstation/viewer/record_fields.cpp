// Record accessors by (list, index): each locks the list for one read or
// write of one field.
#include <cstring>

#include "pane_props.h"
#include "record_lock.h"

// The handle remains the record's own: a caller must not free it, and needs a copy of the image if
// it is to outlast the record. The same holds for the two functions below.
HGLOBAL GetRecordThumbnail(HGLOBAL list, int index) {
    return HGLOBAL(ReadRecord(list, index, [](const RadioInfo& r) { return r.thumbnail; }));
}
HGLOBAL GetRecordDib(HGLOBAL list, int index) {
    return HGLOBAL(ReadRecord(list, index, [](const RadioInfo& r) { return r.working_image; }));
}
HGLOBAL GetRecordUnfilteredDib(HGLOBAL list, int index) {
    return HGLOBAL(ReadRecord(list, index, [](const RadioInfo& r) { return r.unfiltered_copy; }));
}
// Reads through WriteRecord because the result is needed to report success; ReadRecord would
// return the field itself. The two characters come without a terminator.
int GetRecordTooth(HGLOBAL list, int index, char tooth[2]) {
    return WriteRecord(list, index, [&](RadioInfo& r) { std::memcpy(tooth, r.tooth, 2); });
}
int GetRecordKind(HGLOBAL list, int index) {
    return ReadRecord(list, index, [](const RadioInfo& r) { return int{r.kind}; });
}
int GetRecordLevel(HGLOBAL list, int index) {
    return ReadRecord(list, index, [](const RadioInfo& r) { return int{r.level}; });
}
int IsRecordArchived(HGLOBAL list, int index) {
    return ReadRecord(list, index, [](const RadioInfo& r) { return static_cast<int>(r.archived); });
}
int IsRecordPanoramic(HGLOBAL list, int index) {
    return ReadRecord(list, index, [](const RadioInfo& r) { return int{r.panoramic}; });
}
int IsTurnedForBitewing(HGLOBAL list, int index) {
    return ReadRecord(list, index, [](const RadioInfo& r) { return int{r.turned_for_bitewings}; });
}
int SetTurnedForBitewing(HGLOBAL list, int index, int value) {
    return WriteRecord(list, index, [=](RadioInfo& r) { r.turned_for_bitewings = value; });
}

// All four values are taken in one access, so they belong together. The pointers are written
// without a check and must all be valid; if the record cannot be reached, they keep their old
// contents.
int GetImageAdjustments(HGLOBAL list, int index, int* contrast, int* brightness, int* flags,
                        int* gamma) {
    return WriteRecord(list, index, [&](RadioInfo& r) {
        *contrast = r.contrast;
        *brightness = r.brightness;
        *flags = r.display_flags;
        *gamma = r.gamma;
    });
}

// The values are narrowed to the record's fields without a range check: flags keep their low 8
// bits, so 300 would be stored as 44, and the others must fit in 16 signed bits.
int SetImageAdjustments(HGLOBAL list, int index, int contrast, int brightness, int flags,
                        int gamma) {
    return WriteRecord(list, index, [=](RadioInfo& r) {
        r.contrast = static_cast<std::int16_t>(contrast);
        r.brightness = static_cast<std::int16_t>(brightness);
        r.display_flags = static_cast<std::uint8_t>(flags);
        r.gamma = static_cast<std::int16_t>(gamma);
    });
}
