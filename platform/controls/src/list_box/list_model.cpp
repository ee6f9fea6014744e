/*
 * Keeps the items of a list in a vector and adjusts the indices that point into it (current,
 * anchor, caret and top) as items come and go. A single-selection list records its selection in
 * current_, while the other modes use the flag in each item, so selected() is the way to ask in
 * either case. For a sorted list, sorted_position gives an index that insert accepts. Nothing here
 * draws or notifies; callers do that after a change.
 */
#include "list_model.h"

#include <algorithm>

#include "zw/codepage.h"

namespace zw::controls {

// A binary search that needs the items already in the order of `compare`. For a new "b" among a,
// b, b, c it tests index 2 (equal, lo = 3), then 3 (before, hi = 3), and returns 3.
int ListModel::sorted_position(const ListItem& fresh, const Compare& compare) const {
    int lo = 0, hi = count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compare(fresh, mid, items_[static_cast<std::size_t>(mid)]) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int ListModel::insert(int index, ListItem item) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return -1;
    if (mode == Mode::Single) item.selected = false;
    items_.insert(items_.begin() + index, std::move(item));
    auto shift = [&](int& i) {
        // An index equal to the insertion point moves too, because its item was pushed down by
        // one.
        if (i >= index) ++i;
    };
    if (current_ >= 0) shift(current_);
    if (anchor >= 0) shift(anchor);
    // The focus rectangle follows its item once there is a selection.
    if (count() > 1 && caret >= index && (mode != Mode::Single || current_ >= 0)) ++caret;
    if (count() == 1) caret = 0;
    return index;
}

void ListModel::erase(int index) {
    if (!valid(index)) return;
    items_.erase(items_.begin() + index);
    auto fix = [&](int& i, int none) {
        if (i == index)
            i = none;
        else if (i > index)
            --i;
    };
    fix(current_, -1);
    fix(anchor, -1);
    // When the caret's own item goes, the index stays and so names the next item; only at the end
    // does it step back. Erasing the last of five items takes a caret of 4 to 3.
    if (caret > index || caret >= count()) caret = std::max(0, caret - 1);
    if (top > index || top >= count()) top = std::max(0, top - 1);
}

void ListModel::clear() {
    items_.clear();
    current_ = -1;
    anchor = -1;
    caret = 0;
    top = 0;
}

int ListModel::find(int start, std::string_view text, bool exact, ULONG_PTR data) const {
    int n = count();
    if (n == 0) return -1;
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        // With four items and start 2 the order is 3, 0, 1, 2, so the start item is tried last. A
        // start of -1 begins at 0.
        int i = (start + step) % n;
        const ListItem& it = items_[static_cast<std::size_t>(i)];
        bool hit;
        if (!has_strings) {
            hit = it.data == data;
        } else if (exact) {
            hit = zw::equal_nocase_1252(it.text, text);
        } else {
            hit = it.text.size() >= text.size() &&
                  zw::equal_nocase_1252(std::string_view(it.text).substr(0, text.size()), text);
        }
        if (hit) return i;
    }
    return -1;
}

// An invalid index clears the selection but leaves the caret where it was.
void ListModel::set_current(int i) {
    current_ = valid(i) ? i : -1;
    if (current_ >= 0) caret = current_;
}

bool ListModel::selected(int i) const {
    if (!valid(i)) return false;
    if (mode == Mode::Single) return i == current_;
    return items_[static_cast<std::size_t>(i)].selected;
}

void ListModel::set_selected(int i, bool on) {
    if (valid(i)) items_[static_cast<std::size_t>(i)].selected = on;
}

void ListModel::select_range(int first, int last, bool on) {
    // Swapping before clamping lets the ends come in either order; on an empty list last becomes
    // -1 and the loop does not run.
    if (first > last) std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    for (int i = first; i <= last; ++i) items_[static_cast<std::size_t>(i)].selected = on;
}

void ListModel::clear_selection() {
    current_ = -1;
    for (ListItem& it : items_) it.selected = false;
}

int ListModel::selected_count() const {
    if (mode == Mode::Single) return current_ >= 0 ? 1 : 0;
    return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                          [](const ListItem& it) { return it.selected; }));
}

std::vector<int> ListModel::selected_items() const {
    std::vector<int> out;
    for (int i = 0; i < count(); ++i)
        if (selected(i)) out.push_back(i);
    return out;
}

} // namespace zw::controls
