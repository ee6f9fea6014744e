// The tooth index of the current patient: per tooth one growable list of
// radiograph records and one of video still records, one of each for images
// without a tooth, and the panoramic strip (references to the panoramic
// records, ordered by file number). The lists and their counts live in the
// workstation context.
#pragma once

#include <array>

#include "radio_records.h"
#include "win/types.h"

struct WorkstationContext;

// What the index tells the windows around it. Each hook may be null.
struct ToothIndexHooks {
    // A record of `list` moves from index `from` to `to`.
    void (*reindexRecord)(HGLOBAL list, int from, int to) = nullptr;
    // A tooth's image window is to be closed before its list changes.
    void (*closeToothWindow)(HWND window) = nullptr;
};

// The hooks the index calls; by default the panes' re-indexing and the
// shell's tooth window opener.
void SetToothIndexHooks(const ToothIndexHooks& hooks);

// Appends a copy of `record` (zero bytes when null) to the radiograph list of
// the tooth; a quadrant outside 0..3 or a tooth outside 0..7 selects the list
// without tooth. Remembers the new record as the one added last. Returns the
// list handle, or null when memory fails (the lists are then as they were
// and the last-added record is cleared).
HGLOBAL AddToToothIndex(WorkstationContext& context, int quadrant, int tooth, HGLOBAL record);
// The same on the video still lists, without remembering the record.
HGLOBAL AddToImageIndex(WorkstationContext& context, int quadrant, int tooth, HGLOBAL record);

// Removes record n of the tooth's radiograph list after closing the tooth's
// window: the following records move down (announced to the panes), a list
// of one is freed whatever n. 1 when removed; 0 when n is not in the list or
// memory fails, with the list unchanged.
int RemoveFromToothIndex(WorkstationContext& context, int quadrant, int tooth, int n);
// The same on the video still lists; the current still index follows a move.
int RemoveFromImageIndex(WorkstationContext& context, int quadrant, int tooth, int n);

// Appends a reference to a panoramic record to the strip and orders the strip
// by file number. 0 for a record that is not panoramic or when memory fails.
int AddToPanoStrip(WorkstationContext& context, HGLOBAL list, int index);
// Frees the strip and adds every panoramic record that is not archived: the
// tooth lists quadrant by quadrant, then the list without tooth.
int RebuildPanoStrip(WorkstationContext& context);

// The same on the workstation context's index; 0 or null without it.
HGLOBAL AddToToothIndex(int quadrant, int tooth, HGLOBAL record);
HGLOBAL AddToImageIndex(int quadrant, int tooth, HGLOBAL record);
int RemoveFromToothIndex(int quadrant, int tooth, int n);
int RemoveFromImageIndex(int quadrant, int tooth, int n);
int AddToPanoStrip(HGLOBAL list, int index);
int RebuildPanoStrip();

// One record list of the index and its count.
struct RecordList {
    HGLOBAL list;
    int count;
};
// The radiograph lists: the teeth quadrant by quadrant, then the list
// without tooth.
std::array<RecordList, 33> XrayLists(WorkstationContext& context);
