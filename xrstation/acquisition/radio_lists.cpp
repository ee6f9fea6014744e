/*
 * Shows the records of the tooth index in list and combo boxes and clears their delete marks. A
 * filling reads the record lists from the Context, gives each accepted record a sort key, and
 * inserts an empty item whose data is a small block naming the record's list and index. Vectors
 * kept in the same order as the items give the insert position and later the place of the current
 * record. The filling functions only return a position; selecting it is left to their caller, as
 * the browser refresh does.
 */
#include "radio_lists.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "acquisition.h"
#include "chart_state.h"
#include "language_code.h"
#include "list_item_refs.h"
#include "radio_records.h"
#include "tooth_numbering.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kBrowserList = 113;
constexpr int kBrowserSecondList = 117;

// Copies a Context field found by its byte offset, so T must have the size of the field at that
// offset. Without a Context the answer is a zero value.
template <typename T>
T read_field(std::size_t offset) {
    T value{};
    if (Context)
        std::memcpy(&value, reinterpret_cast<const std::byte*>(Context) + offset, sizeof value);
    return value;
}

ToothRecordList list_at(std::size_t lists, std::size_t counts, std::size_t untoothed_list,
                        std::size_t untoothed_count, int quadrant, int tooth) {
    if (!Context) return {};
    if (!IsChartTooth(quadrant, tooth))
        return {read_field<HGLOBAL>(untoothed_list), read_field<std::uint16_t>(untoothed_count)};
    // The 32 teeth lie in one row, eight to a quadrant: quadrant 2, tooth 3 is entry 19 in both
    // the handle and the count tables.
    const std::size_t i = static_cast<std::size_t>(quadrant * 8 + tooth);
    return {read_field<HGLOBAL>(lists + i * sizeof(HGLOBAL)),
            read_field<std::uint16_t>(counts + i * sizeof(std::uint16_t))};
}

// Messages of a list box, or of a standard combo box (class name "COMBO...").
struct ListMessages {
    UINT getCount, getCurSel, setCurSel, reset, insert, getData, setData, setTop;
    // List and combo boxes use different message numbers for the same operations, so the set is
    // chosen once for each window. When the class name cannot be read, the name stays empty and
    // the list box messages are used.
    explicit ListMessages(HWND window) {
        char name[32] = "";
        GetClassName(window, name, sizeof name);
        bool combo = strncasecmp(name, "COMBO", 5) == 0;
        getCount = combo ? CB_GETCOUNT : LB_GETCOUNT;
        getCurSel = combo ? CB_GETCURSEL : LB_GETCURSEL;
        setCurSel = combo ? CB_SETCURSEL : LB_SETCURSEL;
        reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
        insert = combo ? CB_INSERTSTRING : LB_INSERTSTRING;
        getData = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
        setData = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
        // Zero stands for no such message; users of this field must test it before sending.
        setTop = combo ? 0 : LB_SETTOPINDEX;
    }
};

// The sort key of one record, in the order asked.
struct SortKey {
    long number = 0; // by number: tooth number x 1000 + file number
    char text[16]{}; // by date: YYYYMMDD and the base name, 15 bytes
};

// Two digits read as a plain number, "36" giving 36, except in US English, where ToothDisplayCode
// supplies it if neither digit is zero. A tooth field without two digits gives 0, which puts the
// record ahead of the numbered teeth.
long tooth_number(const RadioInfo& record) {
    const char q = record.tooth[0], t = record.tooth[1];
    if (!std::isdigit(static_cast<unsigned char>(q)) ||
        !std::isdigit(static_cast<unsigned char>(t)))
        return 0;
    if (IsUsEnglish() && q > '0' && t > '0') return ToothDisplayCode(q - '0', t - '0');
    return (q - '0') * 10 + (t - '0');
}

SortKey key_of(const RadioInfo& record, bool by_number) {
    SortKey key;
    if (by_number) {
        // Tooth 36 with file number 12 gives 36012. The factor keeps the teeth apart as long as
        // file numbers stay below 1000.
        key.number = tooth_number(record) * 1000 + record.file_number;
        return key;
    }
    // "DD/MM/YYYY": year, month and day, then the name.
    const char* d = record.date;
    // "05/03/2021" becomes "20210305", so comparing bytes compares dates. Seven bytes of the base
    // name then settle equal dates. An empty date gives zero bytes and so sorts last in the
    // descending order.
    const char digits[8] = {d[6], d[7], d[8], d[9], d[3], d[4], d[0], d[1]};
    std::memcpy(key.text, digits, 8);
    std::memcpy(key.text + 8, record.base_name, 7);
    return key;
}

// Where a new item goes: by number before the first key not smaller
// (ascending); by date before the first key not greater (descending).
std::size_t insert_position(const std::vector<SortKey>& keys, const SortKey& key, bool by_number) {
    // With number keys 11001 and 21004, a new 21002 goes to position 1. A key equal to one already
    // present goes in front of it, so records with equal keys end up in the reverse of the order
    // they were visited.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (by_number ? keys[i].number >= key.number : std::memcmp(keys[i].text, key.text, 15) <= 0)
            return i;
    }
    return keys.size();
}

// Either sign is enough; the listing sets the flag, not this kind, for JPEG radiographs.
bool is_panoramic(const RadioInfo& record) {
    return record.kind == radio_info::kKindPanoramic || record.panoramic != 0;
}

// The lists a filling walks: without tooth first (unless restricted to a
// selected tooth), then every tooth or only the selected one.
template <typename F>
void for_each_list(bool selected_only, bool stills, F visit) {
    auto list_of = [&](int q, int t) {
        return stills ? ToothStillList(q, t) : ToothXrayList(q, t);
    };
    const bool none = !IsChartTooth(SelectedTooth.quadrant, SelectedTooth.tooth);
    // When only the selected tooth is asked for but no chart tooth is selected, the list without
    // tooth is the one visited.
    if (!selected_only || none) visit(list_of(-1, -1));
    if (selected_only) {
        if (!none) visit(list_of(SelectedTooth.quadrant, SelectedTooth.tooth));
        return;
    }
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) visit(list_of(q, t));
}

// Fills the list; answers the position of (current list, current index),
// or -1 when it is not listed.
int fill(HWND window, bool by_number, bool marked_only, bool selected_only, bool with_panoramic,
         bool stills, HGLOBAL current_list, int current_index, int* previous) {
    const ListMessages m(window);
    // Must come before the reset below, while the items still hold the handles of their reference
    // blocks. The old selection is also read before the reset, which would lose it.
    FreeListItemRefs(window);
    *previous = static_cast<int>(SendMessage(window, m.getCurSel, 0, 0));
    SendMessage(window, m.reset, 0, 0);
    std::vector<SortKey> keys;
    std::vector<RadioRef> refs;
    for_each_list(selected_only, stills, [&](ToothRecordList list) {
        for (int i = 0; i < list.count; ++i) {
            RadioInfo* record = radio_records::LockRecord(list.list, i);
            // A record that cannot be reached is left out.
            if (!record) continue;
            // Both tests and the key read the record, so they are worked out before the unlock;
            // nothing below touches the record's memory.
            const bool skip = (marked_only && record->delete_mark == 0) ||
                              (!with_panoramic && is_panoramic(*record));
            SortKey key = key_of(*record, by_number);
            GlobalUnlock(list.list);
            if (skip) continue;
            // Each item owns one block, which holds the list handle and index rather than an
            // address, since the list's memory is locked only while it is read.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(RadioRef));
            if (!block) continue;
            RadioRef ref{static_cast<std::uint32_t>(list.list), i};
            std::memcpy(GlobalLock(block), &ref, sizeof ref);
            GlobalUnlock(block);
            const std::size_t at = insert_position(keys, key, by_number);
            // The insert messages put the item exactly at the given position without sorting, so
            // the order in the box is the order of the keys.
            const LRESULT item = SendMessage(window, m.insert, static_cast<WPARAM>(at),
                                             reinterpret_cast<LPARAM>(""));
            // Negative answers cover both a general error and lack of space. No item took the
            // block, so it is freed here, and the vectors stay untouched to keep matching the box.
            if (item < 0) {
                GlobalFree(block);
                continue;
            }
            SendMessage(window, m.setData, static_cast<WPARAM>(item),
                        static_cast<LPARAM>(static_cast<std::uint32_t>(block)));
            // Entry i of both vectors must describe item i of the box; the next insert position
            // and the final search depend on it.
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
            refs.insert(refs.begin() + static_cast<std::ptrdiff_t>(at), ref);
        }
    });
    for (std::size_t i = 0; i < refs.size(); ++i)
        if (current_list && refs[i].list == static_cast<std::uint32_t>(current_list) &&
            refs[i].index == current_index)
            return static_cast<int>(i);
    return -1;
}

} // namespace

ToothRecordList ToothXrayList(int quadrant, int tooth) {
    return list_at(offsetof(WorkstationContext, xrayLists),
                   offsetof(WorkstationContext, xrayCounts),
                   offsetof(WorkstationContext, xrayUntoothedList),
                   offsetof(WorkstationContext, xrayUntoothedCount), quadrant, tooth);
}

ToothRecordList ToothStillList(int quadrant, int tooth) {
    return list_at(offsetof(WorkstationContext, stillLists),
                   offsetof(WorkstationContext, stillCounts),
                   offsetof(WorkstationContext, stillUntoothedList),
                   offsetof(WorkstationContext, stillUntoothedCount), quadrant, tooth);
}

int FillRadioList(HWND list, int byNumber, int markedOnly, int selectedToothOnly,
                  int withPanoramic) {
    if (!list) return 0;
    int previous = -1;
    int position =
        fill(list, byNumber != 0, markedOnly != 0, selectedToothOnly != 0, withPanoramic != 0,
             false, read_field<HGLOBAL>(offsetof(WorkstationContext, currentRecordList)),
             read_field<std::int16_t>(offsetof(WorkstationContext, currentRecordIndex)), &previous);
    // The earlier selection is a bare position: it is -1 if nothing was selected, and it is not
    // checked against the new number of items.
    return position >= 0 ? position : previous;
}

int FillImageList(HWND list, int byNumber, int markedOnly, int selectedToothOnly) {
    if (!list) return 0;
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    int previous = -1;
    int position =
        fill(list, byNumber != 0, markedOnly != 0, selectedToothOnly != 0, true, true,
             read_field<HGLOBAL>(offsetof(WorkstationContext, currentStillList)),
             read_field<std::int16_t>(offsetof(WorkstationContext, currentStillIndex)), &previous);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint what changed meanwhile, so the whole list is
    // invalidated.
    InvalidateRect(list, nullptr, TRUE);
    return position >= 0 ? position : 0;
}

int FindListItemRef(HWND window, HGLOBAL list, int index) {
    if (!window) return 0;
    const ListMessages m(window);
    const LRESULT count = SendMessage(window, m.getCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto data =
            static_cast<std::uint32_t>(SendMessage(window, m.getData, static_cast<WPARAM>(i), 0));
        // Zero and the error value, -1 cut to 32 bits, are not handles and must not be looked up.
        // CB_ERR has the same value as LB_ERR, so one test serves both kinds of box.
        if (data == 0 || data == static_cast<std::uint32_t>(LB_ERR)) continue;
        HGLOBAL item_list{};
        int item_index = 0;
        GetListItemRef(HGLOBAL(data), &item_list, &item_index);
        if (item_list == list && item_index == index) return static_cast<int>(i);
    }
    // Also the position of the first item, so the caller cannot tell a match there from no match.
    return 0;
}

int RefreshToothBrowserLists() {
    if (!Context) return 0;
    HWND browser = Context->toothBrowserWindow;
    if (!browser || !IsWindow(browser)) return 0;
    HWND first = GetDlgItem(browser, kBrowserList);
    HWND second = GetDlgItem(browser, kBrowserSecondList);
    // Both lists are filled with the same settings and so get the same order, which lets the
    // position from the first serve the second too. If the first list is absent, that position is
    // 0.
    int position = FillRadioList(first, 0, 0, 0, 1);
    FillRadioList(second, 0, 0, 0, 1);
    for (HWND list : {first, second}) {
        if (!list) continue;
        const ListMessages m(list);
        if (m.setTop) SendMessage(list, m.setTop, static_cast<WPARAM>(position), 0);
        SendMessage(list, m.setCurSel, static_cast<WPARAM>(position), 0);
    }
    return position;
}

// Clears the marks in the index's memory only: no file is rewritten and no box is refilled.
// Records that cannot be locked are passed over.
void ClearAllArchiveMarks(int video) {
    auto clear = [](ToothRecordList list) {
        for (int i = 0; i < list.count; ++i)
            if (RadioInfo* record = radio_records::LockRecord(list.list, i)) {
                record->delete_mark = 0;
                GlobalUnlock(list.list);
            }
    };
    auto list_of = [&](int q, int t) { return video ? ToothStillList(q, t) : ToothXrayList(q, t); };
    clear(list_of(-1, -1));
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) clear(list_of(q, t));
}
