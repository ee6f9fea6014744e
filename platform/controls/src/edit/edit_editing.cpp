// Changes to an edit's text: filtering, limits, notifications, the
// clipboard and undo.
#include <algorithm>
#include <cstring>

#include "edit_control.h"
#include "win/clipboard.h"
#include "win/core.h"

namespace zw::controls {

namespace {

// Converts in place, so the length stays the same. Uppercase wins if both style bits are set. Only
// text from the user passes through here; EM_REPLACESEL and WM_SETTEXT keep the case they were
// given.
void apply_case(const EditState& s, std::string& text) {
    DWORD st = s.style();
    if (st & ES_UPPERCASE)
        CharUpperBuff(text.data(), static_cast<DWORD>(text.size()));
    else if (st & ES_LOWERCASE)
        CharLowerBuff(text.data(), static_cast<DWORD>(text.size()));
}

// Whether the text still fits an edit that does not scroll.
bool fits(EditState& s) {
    // The multi-line test counts s.lines, so relayout must have run on the new text before this is
    // asked. The single-line test measures the text itself with the edit's own font.
    DWORD st = s.style();
    if (!s.multiline()) {
        if (st & ES_AUTOHSCROLL) return true;
        ClientDc dc(s.hwnd);
        Selected f(dc.dc(), font_or_system(s.font));
        return text_width(s, dc.dc(), s.text.text()) <= width(s.format);
    }
    if (st & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
    return static_cast<int>(s.lines.size()) <= visible_lines(s);
}

} // namespace

bool replace_selection(EditState& s, std::string_view in, EditText::Undo undo, Source source) {
    DWORD st = s.style();
    std::string text(in);
    if (source == Source::User) {
        if (st & ES_READONLY) {
            MessageBeep(0);
            return false;
        }
        apply_case(s, text);
        // A single line takes what comes before the first line break.
        if (!s.multiline()) {
            auto br = text.find_first_of("\r\n");
            if (br != std::string::npos) text.resize(br);
        }
    }
    // The text has to be changed and laid out before it can be judged, so the whole EditText and
    // both scroll positions are kept for putting back if it turns out not to fit.
    EditText before = s.text;
    int first_line = s.first_line, x_offset = s.x_offset;
    EditText::Change c = s.text.replace_selection(text, undo, source == Source::User);
    if (c.changed) {
        relayout(s);
        if (source == Source::User && !fits(s)) {
            s.text = std::move(before);
            s.first_line = first_line;
            s.x_offset = x_offset;
            relayout(s);
            notify_parent(s.hwnd, EN_MAXTEXT);
            return false;
        }
    }
    if (c.truncated) notify_parent(s.hwnd, EN_MAXTEXT);
    // Nothing changed, so no notifications go out. The call still counts as a success if as many
    // characters went in as were asked for.
    if (!c.changed) return c.inserted == text.size();
    after_change(s, true);
    return true;
}

void after_change(EditState& s, bool notify) {
    // The handle is copied because a parent may destroy the window while handling EN_UPDATE.
    // WM_NCDESTROY then erases the state behind s, so s must not be touched again unless IsWindow
    // still holds.
    HWND hwnd = s.hwnd;
    relayout(s);
    scroll_to_caret(s);
    place_caret(s);
    if (notify) {
        notify_parent(hwnd, EN_UPDATE);
        if (!IsWindow(hwnd)) return;
    }
    invalidate(s);
    if (notify) notify_parent(hwnd, EN_CHANGE);
}

void set_text(EditState& s, std::string_view text) {
    s.text.assign(text);
    s.first_line = 0;
    s.x_offset = 0;
    // A multi-line edit changed by WM_SETTEXT does not tell its parent.
    after_change(s, !s.multiline());
}

void copy_selection(EditState& s) {
    if (s.password_mode() || !s.text.has_selection()) return;
    std::string_view sel = s.text.selected();
    // The extra byte is for the terminating null that CF_TEXT requires: five selected characters
    // take six bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sel.size() + 1);
    if (!block) return;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, sel.data(), sel.size());
        p[sel.size()] = 0;
        GlobalUnlock(block);
    }
    if (!OpenClipboard(s.hwnd)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here. On
    // failure it is still ours.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

void clear_selection(EditState& s) {
    // Returning early keeps an empty selection silent, with no beep from a read-only edit.
    if (!s.text.has_selection()) return;
    replace_selection(s, {}, EditText::Undo::Step, Source::User);
}

void cut_selection(EditState& s) {
    // Both refusals come before the copy, so text that copy_selection would not give out is not
    // deleted either.
    if (s.password_mode() || (s.style() & ES_READONLY)) return;
    copy_selection(s);
    clear_selection(s);
}

void paste(EditState& s) {
    if (!OpenClipboard(s.hwnd)) return;
    std::string text;
    HGLOBAL block = GetClipboardData(CF_TEXT);
    if (block) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            std::size_t size = GlobalSize(block);
            // GlobalSize may be larger than the string, so the text ends at the first null, or at
            // the block's end if there is none.
            text.assign(p, strnlen(p, size));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    // With no text on the clipboard the current selection stays as it is.
    if (!block) return;
    replace_selection(s, text, EditText::Undo::Step, Source::User);
}

void undo(EditState& s) {
    if (!s.text.undo()) return;
    after_change(s, true);
}

} // namespace zw::controls
