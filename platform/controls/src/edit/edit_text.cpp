/*
 * Keeps a string with an anchor and a caret, and funnels edits through replace_selection, which
 * cuts the input to the limit, saves the undo step and only then changes the text. Erasing is a
 * replacement of a chosen range by nothing. A single snapshot of text and selection serves as undo
 * step, and undoing swaps it with the present state. The typing flag joins consecutive typed
 * changes into one step until a caret move, a selection or another kind of change clears it.
 */
#include "edit_text.h"

#include <algorithm>

namespace zw::controls {

std::string_view EditText::selected() const {
    return std::string_view(text_).substr(selection_start(), selection_end() - selection_start());
}

// In "a\r\nb", position 2 becomes 1 and position 9 becomes 4, the end of the text.
std::size_t EditText::clamp(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    // Never between the CR and the LF of a line break.
    if (pos > 0 && pos < text_.size() && text_[pos - 1] == '\r' && text_[pos] == '\n') --pos;
    return pos;
}

void EditText::select(std::size_t anchor, std::size_t caret) {
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
    typing_ = false;
}

void EditText::move_caret(std::size_t caret, bool extend) {
    caret_ = clamp(caret);
    if (!extend) anchor_ = caret_;
    typing_ = false;
}

void EditText::assign(std::string_view text) {
    text_.assign(text);
    anchor_ = caret_ = 0;
    undo_.reset();
    typing_ = false;
    modified_ = false;
}

void EditText::save_undo(Undo undo) {
    switch (undo) {
    case Undo::None:
        undo_.reset();
        typing_ = false;
        break;
    case Undo::Step:
        undo_ = Snapshot{text_, anchor_, caret_};
        typing_ = false;
        break;
    case Undo::Typing:
        // Only the first character of a run takes a snapshot. After typing "abc" the step still
        // holds the text before "a", so one undo removes all three.
        if (!typing_ || !undo_) undo_ = Snapshot{text_, anchor_, caret_};
        typing_ = true;
        break;
    }
}

EditText::Change EditText::replace_selection(std::string_view text, Undo undo, bool limited) {
    Change c;
    std::size_t start = selection_start(), end = selection_end();
    std::size_t kept = text_.size() - (end - start);
    // With a limit of 10, 8 characters and 3 of them selected, kept is 5 and room is 5. Testing
    // kept against the limit first stops the unsigned subtraction from wrapping when the text is
    // already longer.
    std::size_t room = !limited ? text.size() : kept >= limit_ ? 0 : limit_ - kept;
    std::string_view in = text.substr(0, std::min(room, text.size()));
    // A cut never splits a line break.
    if (in.size() < text.size() && !in.empty() && in.back() == '\r' && text[in.size()] == '\n')
        in.remove_suffix(1);
    c.truncated = in.size() < text.size();
    c.inserted = in.size();
    // Nothing to insert or delete: leaving before save_undo keeps the existing undo step and the
    // modified flag.
    if (in.empty() && start == end) return c;
    save_undo(undo);
    text_.replace(start, end - start, in);
    anchor_ = caret_ = start + in.size();
    modified_ = true;
    c.changed = true;
    return c;
}

EditText::Change EditText::erase(std::size_t start, std::size_t end, Undo undo) {
    start = std::min(start, text_.size());
    end = std::min(std::max(end, start), text_.size());
    // The range becomes the selection, so the undo snapshot records it and an undo shows the
    // restored text selected. An empty range changes no text but still moves the caret to start.
    anchor_ = start;
    caret_ = end;
    return replace_selection({}, undo);
}

bool EditText::undo() {
    if (!undo_) return false;
    Snapshot now{text_, anchor_, caret_};
    text_ = std::move(undo_->text);
    // After an undo the restored text is selected, as far as it was replaced.
    anchor_ = std::min(undo_->anchor, text_.size());
    caret_ = std::min(undo_->caret, text_.size());
    // The state before the undo becomes the new step, so can_undo stays true and the next undo
    // goes forward again.
    undo_ = std::move(now);
    typing_ = false;
    modified_ = true;
    return true;
}

void EditText::forget_undo() {
    undo_.reset();
    typing_ = false;
}

} // namespace zw::controls
