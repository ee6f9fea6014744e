// The text of an edit control apart from any window: its characters, the
// selection (anchor and caret), the length limit, the modified flag and the
// one-step undo that undoes itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zw::controls {

class EditText {
  public:
    enum class Undo {
        None,   // the change cannot be undone (and forgets the undo step)
        Step,   // a change of its own: undo brings back the text before it
        Typing, // typed characters: consecutive ones make one undo step
    };
    struct Change {
        std::size_t inserted = 0; // characters of the new text that went in
        bool truncated = false;   // the limit cut the new text
        bool changed = false;     // the text is different
    };

    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }

    std::size_t anchor() const { return anchor_; }
    std::size_t caret() const { return caret_; }
    std::size_t selection_start() const { return anchor_ < caret_ ? anchor_ : caret_; }
    std::size_t selection_end() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool has_selection() const { return anchor_ != caret_; }
    std::string_view selected() const;

    // Positions beyond the text are clamped; a position inside a CR LF pair
    // moves before it.
    void select(std::size_t anchor, std::size_t caret);
    void move_caret(std::size_t caret, bool extend);

    // Replaces everything: selection at 0, no undo, not modified.
    void assign(std::string_view text);
    // Replaces the selection with `text` (cut to the limit when asked: the
    // limit holds for what the user enters); the caret ends after it.
    Change replace_selection(std::string_view text, Undo undo, bool limited = true);
    // Deletes [start, end) (a removal; the selection ends at start).
    Change erase(std::size_t start, std::size_t end, Undo undo);

    bool can_undo() const { return undo_.has_value(); }
    // Swaps the text with the undo step (a second undo redoes).
    bool undo();
    void forget_undo();
    // Ends a run of typing, so that the next typed character starts a new
    // undo step (the caret moved, the focus went...).
    void end_typing() { typing_ = false; }

    std::size_t limit() const { return limit_; }
    void set_limit(std::size_t limit) { limit_ = limit; }

    bool modified() const { return modified_; }
    void set_modified(bool m) { modified_ = m; }

  private:
    std::size_t clamp(std::size_t pos) const;
    void save_undo(Undo undo);

    struct Snapshot {
        std::string text;
        std::size_t anchor = 0, caret = 0;
    };
    std::string text_;
    std::size_t anchor_ = 0, caret_ = 0;
    std::size_t limit_ = 30000;
    bool modified_ = false;
    bool typing_ = false;
    std::optional<Snapshot> undo_;
};

} // namespace zw::controls
