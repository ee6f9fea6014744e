/*
 * Keeps a dialog's children in proportion to its window. Recording stores a header followed by one
 * entry per child in a global memory block, which hangs on the dialog as a property and belongs to
 * it until FreeChildLayout. Applying scales from those recorded rectangles, not from the current
 * ones, so rounding does not build up over many sizings. The aspect rule is separate: a noted hit
 * test decides which side leads when a proposed size is corrected.
 */
#include "child_layout.h"

#include <cstring>
#include <vector>

#include "win/any_handle.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/paint.h"

namespace {

// One flag for all dialogs: it holds the result of the last hit test noted.
bool vertical_sizing = false;

LPCSTR property() {
    return MAKEINTATOM(kChildLayoutProperty);
}

ChildLayoutRect from(const RECT& r) {
    return {std::int32_t(r.left), std::int32_t(r.top), std::int32_t(r.right), std::int32_t(r.bottom)};
}

// The locked header of the dialog's layout, unlocked when it goes.
class LockedLayout {
  public:
    // Without the property both members stay null; header() must be checked before entries() is
    // used, as find() does.
    explicit LockedLayout(HWND dialog) : block_(GetProp(dialog, property())) {
        if (block_) header_ = static_cast<ChildLayoutHeader*>(GlobalLock(block_));
    }
    ~LockedLayout() {
        if (header_) GlobalUnlock(block_);
    }
    LockedLayout(const LockedLayout&) = delete;
    LockedLayout& operator=(const LockedLayout&) = delete;

    ChildLayoutHeader* header() const { return header_; }
    ChildLayoutEntry* entries() const {
        return reinterpret_cast<ChildLayoutEntry*>(reinterpret_cast<char*>(header_) +
                                                   sizeof(ChildLayoutHeader));
    }
    ChildLayoutEntry* find(HWND child) const {
        if (!header_) return nullptr;
        for (int i = 0; i < header_->count; ++i)
            if (entries()[i].window == child.value) return &entries()[i];
        return nullptr;
    }

  private:
    HGLOBAL block_;
    ChildLayoutHeader* header_ = nullptr;
};

// Scales a recorded coordinate from the recorded extent to the current one.
LONG scaled(std::int32_t value, LONG now, std::int32_t recorded) {
    if (recorded == 0) return 0;
    // The product is taken in 64 bits so it cannot overflow. A coordinate of 100 recorded at width
    // 400 becomes 150 at width 600.
    return LONG(std::int64_t(value) * now / recorded);
}

} // namespace

int RecordChildLayout(HWND dialog) {
    // Recording again replaces the old layout; its block is freed first, as the new property would
    // otherwise orphan it.
    FreeChildLayout(dialog);
    ChildLayoutHeader header{};
    RECT window{};
    GetWindowRect(dialog, &window);
    header.recordedWindow = from(window);
    header.appliedWindow = header.recordedWindow;
    std::vector<ChildLayoutEntry> entries;
    for (HWND child = GetWindow(dialog, GW_CHILD); child && IsWindow(child) && child != dialog;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT box{};
        GetWindowRect(child, &box);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
        entries.push_back({child.value, from(box)});
    }
    // A dialog without children gets no property, and the later calls then find no layout and do
    // nothing.
    if (entries.empty()) return 1;
    header.count = std::uint16_t(entries.size());
    const std::size_t size = sizeof header + entries.size() * sizeof(ChildLayoutEntry);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return 1;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, entries.data(), entries.size() * sizeof(ChildLayoutEntry));
    GlobalUnlock(block);
    SetProp(dialog, property(), block);
    return 1;
}

int ApplyChildLayout(HWND dialog) {
    LockedLayout layout(dialog);
    ChildLayoutHeader* header = layout.header();
    if (!header) return 1;
    RECT window{};
    GetWindowRect(dialog, &window);
    header->appliedWindow = from(window);
    const LONG w = window.right - window.left;
    const LONG h = window.bottom - window.top;
    const std::int32_t w0 = header->recordedWindow.right - header->recordedWindow.left;
    const std::int32_t h0 = header->recordedWindow.bottom - header->recordedWindow.top;

    std::vector<HWND> moved;
    HDWP batch = BeginDeferWindowPos(header->count);
    for (int i = 0; i < header->count; ++i) {
        const ChildLayoutEntry& e = layout.entries()[i];
        const HWND child(e.window);
        // A child destroyed since the recording keeps its entry but is passed over.
        if (!IsWindow(child)) continue;
        // Edges are scaled rather than sizes, so two children that shared an edge when recorded
        // still share it after rounding.
        const LONG left = scaled(e.recorded.left, w, w0);
        const LONG top = scaled(e.recorded.top, h, h0);
        const LONG right = scaled(e.recorded.right, w, w0);
        const LONG bottom = scaled(e.recorded.bottom, h, h0);
        if (batch)
            batch = DeferWindowPos(batch, child, nullptr, left, top, right - left, bottom - top,
                                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        moved.push_back(child);
    }
    // DeferWindowPos returns null on failure, and such a batch must not be ended.
    if (batch) EndDeferWindowPos(batch);
    for (HWND child : moved) InvalidateRect(child, nullptr, TRUE);
    return 1;
}

void FreeChildLayout(HWND dialog) {
    // RemoveProp hands back the block and detaches it at once, so a second call finds nothing to
    // free.
    const HGLOBAL block = RemoveProp(dialog, property());
    if (block) GlobalFree(block);
}

int GetRecordedChildRect(HWND dialog, HWND child, RECT* rect) {
    LockedLayout layout(dialog);
    const ChildLayoutEntry* e = layout.find(child);
    if (!e || !rect) return 0;
    *rect = {e->recorded.left, e->recorded.top, e->recorded.right, e->recorded.bottom};
    return 1;
}

int SetRecordedChildRect(HWND dialog, HWND child, const RECT& rect) {
    LockedLayout layout(dialog);
    ChildLayoutEntry* e = layout.find(child);
    if (!e) return 0;
    // Nothing moves now; the new rectangle takes effect at the next ApplyChildLayout. It has to be
    // given in the scale of the recorded window, not of the current one.
    e->recorded = from(rect);
    return 1;
}

int GetRecordedWindowRect(HWND dialog, RECT* rect) {
    LockedLayout layout(dialog);
    const ChildLayoutHeader* h = layout.header();
    if (!h || !rect) return 0;
    const ChildLayoutRect& r = h->recordedWindow;
    *rect = {r.left, r.top, r.right, r.bottom};
    return 1;
}

void NoteSizingHitTest(int hitTest) {
    vertical_sizing = hitTest >= 12 && hitTest <= 17;
}

// The side being dragged leads and the other follows. For a base of 400 x 300 and a current size
// of 400 x 300, a vertical drag to height 360 gives width 480, and a sideways drag to width 500
// gives height 375. If only the other side changed, that one leads instead; if neither did, the
// proposal stays.
void ApplyAspectRule(int b, int c, int width, int height, bool vertical, int& cx, int& cy) {
    if (b == 0 || c == 0) return;
    if (vertical) {
        if (cy != height) {
            cx = cy * b / c;
            return;
        }
        if (cx == width) return;
        cy = cx * c / b;
        return;
    }
    if (cx == width) {
        if (cy != height) cx = cy * b / c;
        return;
    }
    cy = cx * c / b;
}

namespace {

void keep_aspect(HWND dialog, WINDOWPOS* proposed, int b, int c) {
    if (!proposed) return;
    RECT window{};
    GetWindowRect(dialog, &window);
    ApplyAspectRule(b, c, window.right - window.left, window.bottom - window.top, vertical_sizing,
                    proposed->cx, proposed->cy);
}

} // namespace

void KeepLayoutAspect(HWND dialog, WINDOWPOS* proposed) {
    RECT recorded{};
    if (!GetRecordedWindowRect(dialog, &recorded)) return;
    keep_aspect(dialog, proposed, recorded.right - recorded.left, recorded.bottom - recorded.top);
}

void KeepStatusAspect(HWND dialog, WINDOWPOS* proposed) {
    // The dialog's own base units: 4 x 8 dialog units mapped to pixels.
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    // Only the ratio matters. With base units of 6 x 13 pixels this is 483 x 422; multiplying
    // before dividing keeps the rounding small.
    keep_aspect(dialog, proposed, 322 * units.right / 4, 260 * units.bottom / 8);
}
