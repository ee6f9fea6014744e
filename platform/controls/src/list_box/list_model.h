// The items and the selection of a list box apart from any window: adding
// in order, removing, finding by prefix, and the three selection kinds.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace zw::controls {

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    UINT height = 0; // variable-height owner-drawn lists
};

class ListModel {
  public:
    enum class Mode { Single, Multiple, Extended, None };
    // Order of a new item against an existing one (<0 before, 0, >0 after).
    using Compare = std::function<int(const ListItem& fresh, int index, const ListItem& existing)>;

    Mode mode = Mode::Single;
    bool has_strings = true;

    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    const ListItem& item(int i) const { return items_[static_cast<std::size_t>(i)]; }
    ListItem& item(int i) { return items_[static_cast<std::size_t>(i)]; }

    // Where a sorted list puts a new item: after the items that do not sort
    // after it.
    int sorted_position(const ListItem& fresh, const Compare& compare) const;
    // Inserts at `index` (-1: the end); the index used, or -1.
    int insert(int index, ListItem item);
    void erase(int index);
    void clear();

    // Search from the item after `start` (-1: from the first), wrapping
    // round to `start`: items whose text begins with `text` (or equals it),
    // case-insensitively; lists without strings compare the item data.
    int find(int start, std::string_view text, bool exact, ULONG_PTR data) const;

    // Selection. In a single-selection list the current selection is one
    // index (-1 for none); the caret is the item with the focus rectangle.
    int current() const { return current_; }
    void set_current(int i);
    bool selected(int i) const;
    void set_selected(int i, bool on); // multiple-selection lists
    void select_range(int first, int last, bool on);
    void clear_selection();
    int selected_count() const;
    std::vector<int> selected_items() const;

    int caret = 0;
    int anchor = -1;
    int top = 0;

  private:
    std::vector<ListItem> items_;
    int current_ = -1;
};

} // namespace zw::controls
