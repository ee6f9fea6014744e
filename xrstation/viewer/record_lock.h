// One access to one record of a RadioList: the list is locked around the
// call and unlocked before the answer is returned.
#pragma once

#include <type_traits>

#include "radio_info.h"
#include "radio_records.h"
#include "win/memory.h"

int GetPaneRecord(HWND pane, HGLOBAL* list, int* index);

// The reader's answer, or a zero value when the list cannot be locked.
template <class Reader>
auto ReadRecord(HGLOBAL list, int index, Reader read) {
    using Result = std::invoke_result_t<Reader, const RadioInfo&>;
    const RadioInfo* record = radio_records::LockRecord(list, index);
    if (!record) return Result{};
    Result value = read(*record);
    GlobalUnlock(list);
    return value;
}

// 1 after the writer ran, 0 when the list cannot be locked.
template <class Writer>
int WriteRecord(HGLOBAL list, int index, Writer write) {
    RadioInfo* record = radio_records::LockRecord(list, index);
    if (!record) return 0;
    write(*record);
    GlobalUnlock(list);
    return 1;
}

// The same on the record a pane shows (properties 5 and 6); a zero value
// or 0 when the pane shows none.
template <class Reader>
auto ReadPaneRecord(HWND pane, Reader read) {
    using Result = std::invoke_result_t<Reader, const RadioInfo&>;
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return Result{};
    return ReadRecord(list, index, read);
}

template <class Writer>
int WritePaneRecord(HWND pane, Writer write) {
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return 0;
    return WriteRecord(list, index, write);
}
