// The walks behind the patient search list and the namesake chooser: the
// patients whose name begins with what was typed, in name order, into a
// hidden list; that list sorted into a visible one; and the patients of
// one name and first name. Lists own their entries as 86-byte blocks
// (their item data); a list that shows entries of another list holds the
// same blocks and never frees them.
#pragma once

#include "patient_list_entry.h"
#include "win/types.h"

// Entry blocks, kept as list items' data: a new block holding `entry` (0
// when there is no memory). Blocks are plain heap memory, not movable
// global blocks: a process has at most 65,535 of those, fewer than the
// patients a list may hold.
ULONG_PTR NewEntryBlock(const PatientListEntry& entry);
// The entry of a block; a zeroed entry for 0.
PatientListEntry EntryOfBlock(ULONG_PTR block);
// The entry of a list item (its item data is a block).
PatientListEntry EntryOfItem(HWND list, int index);
// For WM_DELETEITEM of a list that owns its blocks.
void FreeEntryBlock(ULONG_PTR block);

// Takes what waits in the thread's queue and dispatches it; true as soon
// as a left click or a key press comes (that message is not dispatched).
// A WM_QUIT met is posted again and also stops.
bool InputStopsWalk();

// The prefix walk on the patient file (open): every patient whose name
// begins with the longest prefix of `typed_name` that some name begins
// with (every patient for an empty name; none when no prefix matches) and
// whose upper-cased first name begins with `typed_first` (upper case),
// added to `list` as new blocks. Stops at a click or key press and at a
// record-manager failure; `interrupted` tells the first. The count added.
int WalkPatientsByName(HWND list, const char* typed_name, const char* typed_first,
                       bool* interrupted);

// The search dialog's hidden list 999 filled from the name and first name
// typed into `CurrentPatient` (patient file open). One entry found by a
// whole walk makes that patient current; several are sorted into the
// visible list and the patient current before is read back. The count.
int SearchPatientsByName(HWND dialog, int order, int practice);
// Whether the last search or sort was stopped by the user.
bool LastWalkInterrupted();
// The visible list 102 from the hidden list 999 in `order`, only practice
// `practice` (0: all), with the count text in item 103. The count shown.
int SortPatientList(HWND dialog, int order, int practice);
// The entries of `from` (last to first, one practice or all) into `to`
// in `order`, equal entries in the order of `from`. The count added.
int SortEntriesInto(HWND from, HWND to, int order, int practice, bool* interrupted);

// Patient file open. The entries (as item texts) of the patients whose
// name and first name (without regard to case) equal those of
// `CurrentPatient`, which is kept as it was. The count.
int ListNamesakes(HWND list);
