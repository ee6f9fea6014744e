/*
 * Keeps growable record lists in global memory blocks whose handles and 16-bit counts sit packed
 * in the workstation context. A quadrant and tooth are first turned into a slot that reads and
 * writes those context fields directly; the shared append and remove routines then work on the
 * slot for radiographs and stills alike. The panoramic strip is a separate block of handle and
 * index pairs, sorted after each addition. Removal closes the tooth's window first and announces
 * index moves before the bytes shift. The overloads without a context argument use the global one
 * and do nothing when it is null.
 */
#include "tooth_index.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>

#include "pane_records.h"
#include "radio_lists.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace {

// Closes a tooth image window through the shell's opener, which forgets it
// in the context.
void close_tooth_window(HWND window) {
    if (!Context || !window) return;
    // The pass with q = -1 runs its inner loop once, with t = -1, to check the two windows without
    // a tooth; the later passes cover the real teeth.
    for (int q = -1; q < workstation_context::kQuadrants; ++q)
        for (int t = q < 0 ? -1 : 0; t < (q < 0 ? 0 : workstation_context::kTeethPerQuadrant);
             ++t) {
            const bool untoothed = q < 0;
            const HWND xray =
                untoothed ? Context->extraXrayWindow : Context->toothXrayWindows[q][t];
            const HWND video =
                untoothed ? Context->extraVideoWindow : Context->toothVideoWindows[q][t];
            if (xray == window) OpenToothXrayWindow(0, ToolWindowParent, q, t);
            if (video == window) OpenToothVideoWindow(0, ToolWindowParent, q, t);
        }
}

// Used until SetToothIndexHooks replaces both at once; a hook left null there is skipped at its
// call.
ToothIndexHooks g_hooks{ReindexRecordInPanes, close_tooth_window};

constexpr SIZE_T kRecord = radio_info::kSize;

// One list of the index: where its handle and its count lie in the packed
// context (read and written by copy, as they are not aligned), and the window
// showing it.
class ListSlot {
  public:
    // The slot keeps addresses inside the context, not copies, so list() and count() always give
    // the current values. The window is copied here and stays the one found at construction.
    ListSlot(WorkstationContext& c, std::size_t listOffset, std::size_t countOffset, HWND window)
        : list_(reinterpret_cast<std::uint8_t*>(&c) + listOffset),
          count_(reinterpret_cast<std::uint8_t*>(&c) + countOffset), window_(window) {}

    HGLOBAL list() const { return load<HGLOBAL>(list_); }
    void set_list(HGLOBAL h) { std::memcpy(list_, &h, sizeof h); }
    // The count of a list that has no block is 0 whatever is stored.
    std::uint16_t count() const { return list() ? load<std::uint16_t>(count_) : 0; }
    void set_count(std::uint16_t n) { std::memcpy(count_, &n, sizeof n); }
    HWND window() const { return window_; }

  private:
    template <class T>
    static T load(const std::uint8_t* p) {
        // Going through a local copy avoids dereferencing a misaligned pointer into the packed
        // context.
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    std::uint8_t* list_;
    std::uint8_t* count_;
    HWND window_;
};

bool has_tooth(int quadrant, int tooth) {
    return quadrant >= 0 && quadrant < workstation_context::kQuadrants && tooth >= 0 &&
           tooth < workstation_context::kTeethPerQuadrant;
}

constexpr std::size_t kHandle = sizeof(HGLOBAL);
constexpr std::size_t kCount = sizeof(std::uint16_t);

// Where one family of lists (radiographs or video stills) lies in the context.
struct ListFamily {
    // Byte offsets into the context. The per-tooth handles and counts each lie without gaps,
    // quadrant by quadrant, which slot_of relies on for its arithmetic.
    std::size_t lists;
    std::size_t counts;
    std::size_t untoothedList;
    std::size_t untoothedCount;
};

constexpr ListFamily kXrays{offsetof(WorkstationContext, xrayLists),
                            offsetof(WorkstationContext, xrayCounts),
                            offsetof(WorkstationContext, xrayUntoothedList),
                            offsetof(WorkstationContext, xrayUntoothedCount)};
constexpr ListFamily kStills{offsetof(WorkstationContext, stillLists),
                             offsetof(WorkstationContext, stillCounts),
                             offsetof(WorkstationContext, stillUntoothedList),
                             offsetof(WorkstationContext, stillUntoothedCount)};

ListSlot slot_of(WorkstationContext& c, const ListFamily& family, int quadrant, int tooth) {
    // The offset of the list array tells the two families apart, and so picks which set of windows
    // belongs to the slot.
    const bool xrays = family.lists == kXrays.lists;
    if (!has_tooth(quadrant, tooth))
        return {c, family.untoothedList, family.untoothedCount,
                xrays ? c.extraXrayWindow : c.extraVideoWindow};
    // With eight teeth per quadrant, quadrant 2 and tooth 3 give 2 * 8 + 3 = 19, the twentieth
    // handle and the twentieth count.
    const std::size_t i = quadrant * workstation_context::kTeethPerQuadrant + tooth;
    return {c, family.lists + i * kHandle, family.counts + i * kCount,
            xrays ? c.toothXrayWindows[quadrant][tooth] : c.toothVideoWindows[quadrant][tooth]};
}

ListSlot xray_slot(WorkstationContext& c, int quadrant, int tooth) {
    return slot_of(c, kXrays, quadrant, tooth);
}

ListSlot still_slot(WorkstationContext& c, int quadrant, int tooth) {
    return slot_of(c, kStills, quadrant, tooth);
}

// Grows the list by one record holding a copy of `record`; the new index, or
// -1 when memory fails (the list is then as it was).
int append_record(ListSlot slot, HGLOBAL record) {
    const std::uint16_t count = slot.count();
    const HGLOBAL list = slot.list();
    // One more record would wrap the 16-bit count to 0 and lose track of the whole list, so a list
    // of 65535 is full.
    if (count == std::numeric_limits<std::uint16_t>::max()) return -1;
    const SIZE_T bytes = (static_cast<SIZE_T>(count) + 1) * kRecord;
    // GlobalReAlloc leaves the old block valid when it fails, so returning before set_list keeps
    // the list intact. On success the handle may differ from the old one and has to be stored.
    HGLOBAL grown =
        list ? GlobalReAlloc(list, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT) : GlobalAlloc(GHND, bytes);
    if (!grown) return -1;
    slot.set_list(grown);
    auto* base = static_cast<std::uint8_t*>(GlobalLock(grown));
    std::uint8_t* target = base + count * kRecord;
    // A record that is null, smaller than kRecord or cannot be locked still gets its entry, which
    // then stays all zero.
    std::memset(target, 0, kRecord);
    if (record && GlobalSize(record) >= kRecord) {
        if (const void* source = GlobalLock(record)) {
            std::memcpy(target, source, kRecord);
            GlobalUnlock(record);
        }
    }
    GlobalUnlock(grown);
    slot.set_count(static_cast<std::uint16_t>(count + 1));
    // The old count is the index of the new record: appending to a list of three returns 3.
    return count;
}

void close_window(HWND window) {
    if (window && g_hooks.closeToothWindow) g_hooks.closeToothWindow(window);
}

// Takes record n out of the list; `moving(i)` is told of each record that
// moves from i to i - 1 before the move.
template <class Moving>
int remove_record(ListSlot slot, int n, Moving moving) {
    // Signed, so that the comparisons with n and the subtractions below work on plain ints.
    const int count = slot.count();
    const HGLOBAL list = slot.list();
    if (count == 0) return 0;
    // The index is checked before the window is closed, so a bad n leaves the window open. A list
    // of one skips the check, since its only record goes whatever n is.
    if (count > 1 && (n < 0 || n >= count)) return 0;
    close_window(slot.window());
    // The last record frees the block instead of shrinking it to zero bytes; the null handle makes
    // the next append allocate afresh.
    if (count == 1) {
        GlobalFree(list);
        slot.set_list(nullptr);
        slot.set_count(0);
        return 1;
    }
    if (n < count - 1) {
        // Announced in ascending order, so each target index has already been vacated. With five
        // records and n = 1 the calls are for 2, 3 and 4, then three records are moved down by
        // one.
        for (int i = n + 1; i < count; ++i) moving(i);
        auto* base = static_cast<std::uint8_t*>(GlobalLock(list));
        if (!base) return 0;
        std::memmove(base + n * kRecord, base + (n + 1) * kRecord, (count - 1 - n) * kRecord);
        GlobalUnlock(list);
    }
    // Only the tail is cut off, and the handle may change here, so it is stored again before the
    // count drops.
    HGLOBAL shrunk = GlobalReAlloc(list, (count - 1) * kRecord, GMEM_MOVEABLE);
    if (!shrunk) return 0;
    slot.set_list(shrunk);
    slot.set_count(static_cast<std::uint16_t>(count - 1));
    return 1;
}

// Every radiograph list: the teeth quadrant by quadrant, then the one
// without tooth.
template <class Visit>
void for_each_xray_list(WorkstationContext& c, Visit visit) {
    for (const RecordList& l : XrayLists(c)) visit(l.list, l.count);
}

} // namespace

std::array<RecordList, 33> XrayLists(WorkstationContext& context) {
    // 4 quadrants of 8 teeth fill entries 0 to 31, and entry 32 is the list without tooth.
    std::array<RecordList, 33> lists{};
    std::size_t i = 0;
    for (int q = 0; q < workstation_context::kQuadrants; ++q)
        for (int t = 0; t < workstation_context::kTeethPerQuadrant; ++t) {
            const ListSlot slot = xray_slot(context, q, t);
            lists[i++] = {slot.list(), slot.count()};
        }
    const ListSlot untoothed = xray_slot(context, -1, -1);
    lists[i] = {untoothed.list(), untoothed.count()};
    return lists;
}

void SetToothIndexHooks(const ToothIndexHooks& hooks) {
    g_hooks = hooks;
}

HGLOBAL AddToToothIndex(WorkstationContext& context, int quadrant, int tooth, HGLOBAL record) {
    const ListSlot slot = xray_slot(context, quadrant, tooth);
    const int index = append_record(slot, record);
    // Read from the slot after the append, because growing the list can replace its handle.
    const HGLOBAL list = index < 0 ? nullptr : slot.list();
    context.lastAddedList = list;
    context.lastAddedIndex = index < 0 ? 0 : index;
    return list;
}

HGLOBAL AddToImageIndex(WorkstationContext& context, int quadrant, int tooth, HGLOBAL record) {
    const ListSlot slot = still_slot(context, quadrant, tooth);
    return append_record(slot, record) < 0 ? nullptr : slot.list();
}

int RemoveFromToothIndex(WorkstationContext& context, int quadrant, int tooth, int n) {
    const ListSlot slot = xray_slot(context, quadrant, tooth);
    // Taken before the removal: the moves are announced under the handle the list has at that
    // time, before any shrinking.
    const HGLOBAL list = slot.list();
    return remove_record(slot, n, [&](int i) {
        if (g_hooks.reindexRecord) g_hooks.reindexRecord(list, i, i - 1);
    });
}

int RemoveFromImageIndex(WorkstationContext& context, int quadrant, int tooth, int n) {
    const ListSlot slot = still_slot(context, quadrant, tooth);
    const HGLOBAL list = slot.list();
    const HGLOBAL currentList = context.currentStillList;
    // Compared before the removal, since afterwards the list may be freed or have another handle.
    const bool current = list && currentList == list;
    const int removed = remove_record(slot, n, [](int) {});
    // Keeps the index on the same still: at index 5, removing record 2 makes it 4. A list that was
    // freed leaves the index alone.
    if (removed && current && slot.list() && context.currentStillIndex > n)
        context.currentStillIndex = static_cast<std::int16_t>(context.currentStillIndex - 1);
    return removed;
}

int AddToPanoStrip(WorkstationContext& context, HGLOBAL list, int index) {
    const RadioInfo* record = radio_records::LockRecord(list, index);
    if (!record) return 0;
    const bool panoramic = record->panoramic != 0;
    // The flag is copied out first, as the record pointer must not be used once the list is
    // unlocked.
    GlobalUnlock(list);
    if (!panoramic) return 0;

    const HGLOBAL old = context.panoramicStrip;
    // A count without a strip block is ignored, so the first reference goes to index 0.
    const std::uint16_t count = old.value ? context.panoramicStripCount : 0;
    if (count == std::numeric_limits<std::uint16_t>::max()) return 0;
    const SIZE_T bytes = (static_cast<SIZE_T>(count) + 1) * sizeof(RadioRef);
    HGLOBAL strip = old.value ? GlobalReAlloc(old, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT)
                              : GlobalAlloc(GHND, bytes);
    if (!strip) return 0;
    context.panoramicStrip = strip;
    auto* refs = static_cast<RadioRef*>(GlobalLock(strip));
    // The reference holds the list handle's value and an index, not a pointer, so it does not
    // depend on the list being locked.
    refs[count] = RadioRef{list.value, index};
    context.panoramicStripCount = static_cast<std::uint16_t>(count + 1);
    std::span<RadioRef> all(refs, count + 1);
    // A stable sort keeps references that compare equal in the order they were added.
    std::stable_sort(all.begin(), all.end(), [](const RadioRef& a, const RadioRef& b) {
        return CompareRefsByNumber(a, b) < 0;
    });
    GlobalUnlock(strip);
    return 1;
}

int RebuildPanoStrip(WorkstationContext& context) {
    // Handle and count are cleared along with the block, so the additions below start a new strip
    // rather than resizing a freed one.
    if (const HGLOBAL strip = context.panoramicStrip; strip.value) GlobalFree(strip);
    context.panoramicStrip = nullptr;
    context.panoramicStripCount = 0;
    for_each_xray_list(context, [&](HGLOBAL list, std::uint16_t count) {
        if (!list) return;
        for (int i = 0; i < count; ++i) {
            const RadioInfo* record = radio_records::LockRecord(list, i);
            if (!record) return;
            // Archived records are left out here; AddToPanoStrip itself tests only the panoramic
            // flag.
            const bool wanted = record->panoramic != 0 && record->archived == 0;
            // Releases this lock before AddToPanoStrip takes and releases its own on the same
            // list.
            GlobalUnlock(list);
            if (wanted) AddToPanoStrip(context, list, i);
        }
    });
    return 1;
}

HGLOBAL AddToToothIndex(int quadrant, int tooth, HGLOBAL record) {
    return Context ? AddToToothIndex(*Context, quadrant, tooth, record) : nullptr;
}
HGLOBAL AddToImageIndex(int quadrant, int tooth, HGLOBAL record) {
    return Context ? AddToImageIndex(*Context, quadrant, tooth, record) : nullptr;
}
int RemoveFromToothIndex(int quadrant, int tooth, int n) {
    if (!Context) return 0;
    // Calls the overload that takes a context, which does the removal; this one adds the refresh
    // of the browser.
    const int removed = RemoveFromToothIndex(*Context, quadrant, tooth, n);
    // The tooth browser's items name records by index: list them afresh.
    if (removed) RefreshToothBrowserLists();
    return removed;
}
int RemoveFromImageIndex(int quadrant, int tooth, int n) {
    return Context ? RemoveFromImageIndex(*Context, quadrant, tooth, n) : 0;
}
int AddToPanoStrip(HGLOBAL list, int index) {
    return Context ? AddToPanoStrip(*Context, list, index) : 0;
}
int RebuildPanoStrip() {
    return Context ? RebuildPanoStrip(*Context) : 0;
}
