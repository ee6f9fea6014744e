// The SAISIE window procedure: creation, focus, keyboard, mouse, clipboard
// and painting around the field rules of field_model.
#include "saisie_window.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "aspects.h"
#include "control_procs.h"
#include "control_sizes.h"
#include "drawing.h"
#include "frame_helpers.h"
#include "library_state.h"
#include "mini_keyboard.h"
#include "thread_scratch.h"
#include "tooltips.h"
#include "uikit32/uikit32.h"
#include "user_locale_facts.h"
#include "win/clipboard.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/locale.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/user.h"

namespace uikit32 {
namespace {

using namespace saisie_bytes;
using namespace field_type;

// A COLORREF keeps red in the low byte, so this is red 0xFF, green 0xFF, blue 0xC0, a pale yellow.
// Paint compares the field's focus colour with it to decide whether focused text turns black.
constexpr COLORREF kDefaultFocusColour = 0xC0FFFF;
// Raised by OnCreate and lowered on WM_DESTROY; a rise from zero makes OnCreate load the number
// settings.
int live_fields = 0;
// Filled by FieldNumbers on first use and shared by the fields until ResetFieldNumbers empties it.
std::optional<NumberSettings> numbers;

// The field's state lives in the window's extra bytes. A word reads back unsigned, so positions
// stored here must not be negative: -1 would return as 65535.
WORD Word(HWND w, int offset) {
    return GetWindowWord(w, offset);
}
void SetWord(HWND w, int offset, int v) {
    SetWindowWord(w, offset, static_cast<WORD>(v));
}

// Handles are kept in 32-bit window longs; the step through uint32_t keeps one with its top bit
// set from being widened as a negative number.
HFONT FieldFont(HWND w) {
    return HFONT(static_cast<std::uint32_t>(GetWindowLong(w, kFont)));
}

HGLOBAL MaskBlock(HWND w) {
    return HGLOBAL(static_cast<std::uint32_t>(GetWindowLong(w, kMaskBlock)));
}

// Copies the mask out so that the block is locked only during the copy. The search for the end is
// bounded by GlobalSize, so it stops within the block even without a terminator. No block, or a
// failed lock, gives an empty mask.
std::string MaskText(HWND w) {
    HGLOBAL block = MaskBlock(w);
    if (!block) return {};
    std::string mask;
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
        mask.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    return mask;
}

// The long is cleared after the block is freed, so that a later MaskText finds no mask instead of
// a dead handle.
void FreeMask(HWND w) {
    if (HGLOBAL block = MaskBlock(w)) GlobalFree(block);
    SetWindowLong(w, kMaskBlock, 0);
}

// The extra zero-filled byte is the terminator, since memcpy brings only the characters. An
// earlier block is not freed here, so the field must have none when this is called; OnCreate
// clears the long first.
bool KeepMask(HWND w, std::string_view mask) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, mask.size() + 1);
    if (!block) return false;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, mask.data(), mask.size());
        GlobalUnlock(block);
    }
    SetWindowLong(w, kMaskBlock, static_cast<LONG>(block.value));
    return true;
}

// The window text as the field works on it (at most 8,191 characters).
std::string ReadText(HWND w) {
    char* scratch = Scratch().text;
    // DefWindowProc is asked directly, without a trip through SaisieWndFn. The text is copied into
    // a string at once because the scratch buffer is shared within the thread and the next read
    // overwrites it.
    int n = static_cast<int>(
        DefWindowProc(w, WM_GETTEXT, kScratchBytes, reinterpret_cast<LPARAM>(scratch)));
    return std::string(scratch, static_cast<std::size_t>(std::max(n, 0)));
}

// Going straight to DefWindowProc passes by OnSetText, which would clamp the caret and selection
// and repaint in the middle of an edit.
void WriteText(HWND w, const std::string& text) {
    DefWindowProc(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Takes a snapshot of the window's state. The editing handlers share one pattern: Load, copy the
// old text, let a field_model function change the model, then Store. Until Store runs, the window
// knows nothing of the change, and a model loaded earlier does not see words written since.
FieldModel Load(HWND w) {
    FieldModel f;
    f.type = LOWORD(GetWindowLong(w, GWL_STYLE));
    f.text = ReadText(w);
    if (f.IsMask()) f.mask = MaskText(w);
    f.limit = Word(w, kLimit);
    f.caret = Word(w, kCaret);
    f.no_date_check = Word(w, kNoDateCheck) != 0;
    // Bit 0 is the modified mark and bit 1 insert mode, so 3 means a changed field in insert mode.
    // Store packs them the same way.
    WORD flags = Word(w, kFlags);
    f.modified = flags & 1;
    f.insert_mode = flags & 2;
    f.euro_mode = Word(w, kEuroMode) != 0;
    f.sel_start = Word(w, kSelStart);
    f.sel_end = Word(w, kSelEnd);
    f.month_first = UserLanguage() == "ENU" || UserLanguage() == "ENC";
    f.numbers = FieldNumbers();
    return f;
}

// Writes back the text, caret, flags and selection; the limit, mask, euro mode and date switch
// stay as they are. old_text must be copied before the model is edited, because the text is
// written only when it differs.
void Store(HWND w, const FieldModel& f, const std::string& old_text) {
    if (f.text != old_text) WriteText(w, f.text);
    SetWord(w, kCaret, f.caret);
    SetWord(w, kFlags, (f.modified ? 1 : 0) | (f.insert_mode ? 2 : 0));
    SetWord(w, kSelStart, f.sel_start);
    SetWord(w, kSelEnd, f.sel_end);
}

void Notify(HWND w, UINT code) {
    NotifyParent(w, code);
}

void Beep(int count) {
    for (int i = 0; i < count; ++i) MessageBeep(0);
}

bool IsPassword(HWND w) {
    return LOWORD(GetWindowLong(w, GWL_STYLE)) & kPassword;
}

// What the field shows: its text, or one '*' per character.
std::string Shown(HWND w, const std::string& text) {
    return IsPassword(w) ? std::string(text.size(), '*') : text;
}

int TextWidth(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The caret is rebuilt each time because its width depends on the mode and on the character under
// it. Without the focus nothing is done, since Windows has one caret per message queue. Positions
// are measured on the shown text, so a password field measures its asterisks.
void PlaceCaret(HWND w) {
    if (GetFocus() != w) return;
    FieldModel f = Load(w);
    std::string shown = Shown(w, f.text);
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, FieldFont(w));
    RECT client{};
    GetClientRect(w, &client);
    SIZE x_size{};
    GetTextExtentPoint32(dc, "X", 1, &x_size);
    int height = std::min<int>(x_size.cy, client.bottom);
    // A caret beyond the text is drawn at its end.
    int caret = std::min(f.caret, static_cast<int>(shown.size()));
    int x = TextWidth(dc, std::string_view(shown).substr(0, static_cast<std::size_t>(caret))) +
            (f.insert_mode ? 2 : 3);
    // Insert mode shows a 2-pixel bar; otherwise the caret covers the character it stands on. For
    // a character 8 pixels wide that is a 6-pixel block, starting 3 pixels right of the measured
    // text. Past the last character a space gives the width.
    int width = 2;
    if (!f.insert_mode) {
        std::string_view under =
            caret < static_cast<int>(shown.size())
                ? std::string_view(shown).substr(static_cast<std::size_t>(caret), 1)
                : std::string_view(" ");
        width = std::max(TextWidth(dc, under) - 2, 1);
    }
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    DestroyCaret();
    CreateCaret(w, nullptr, width, height);
    SetCaretPos(x, (client.bottom - height) / 2);
    ShowCaret(w);
}

void Paint(HWND w, HDC dc);

// Paints at once instead of invalidating the window. The caret is hidden meanwhile because Windows
// draws it by inverting pixels, and painting over it would leave traces. Hide calls add up, so
// each needs its ShowCaret.
void Repaint(HWND w) {
    HideCaret(w);
    HDC dc = GetDC(w);
    Paint(w, dc);
    ReleaseDC(w, dc);
    ShowCaret(w);
}

// Measures longer and longer beginnings of the text until one, plus a 2-pixel margin, reaches x,
// and answers the character that ends there. With 8-pixel characters the edges lie at 2, 10, 18
// and 26, so x = 20 stops at the third character, index 2. An x beyond the text answers its
// length.
int HitTest(HWND w, int x) {
    std::string shown = Shown(w, ReadText(w));
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, FieldFont(w));
    int index = static_cast<int>(shown.size());
    for (int n = 0; n <= static_cast<int>(shown.size()); ++n) {
        if (TextWidth(dc, std::string_view(shown).substr(0, static_cast<std::size_t>(n))) + 2 >=
            x) {
            index = std::max(n - 1, 0);
            break;
        }
    }
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return index;
}

// Tab, Enter, Up and Down move to another control through the dialog; the
// edit part of a combo box asks the combo's dialog.
void MoveToControl(HWND w, bool previous) {
    HWND parent = GetParent(w);
    char cls[16] = {};
    GetClassName(parent, cls, sizeof cls);
    std::string name(cls);
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.starts_with("ZWCO") || name.starts_with("COMB")) parent = GetParent(parent);
    // Posted rather than sent, so the focus moves after the current key message has been handled.
    // With lParam 0, a wParam of 1 means the previous control and 0 the next.
    PostMessage(parent, WM_NEXTDLGCTL, previous ? 1 : 0, 0);
}

// Does nothing without a selection. Password fields are refused because SelectedText works on the
// real text, not on the asterisks shown.
void Copy(HWND w) {
    FieldModel f = Load(w);
    if (!f.HasSelection() || IsPassword(w)) return;
    std::string text = SelectedText(f);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block) return;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    if (!OpenClipboard(w)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // After a successful call the block belongs to the clipboard and must not be freed here; after
    // a failure it is still ours.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

// Answers true only when the text went in; on false nothing has been stored. Neither the modified
// mark nor EN_CHANGE is handled here, so the callers see to both.
bool PasteFromClipboard(HWND w) {
    if (!OpenClipboard(w)) return false;
    std::string clip;
    HGLOBAL block = GetClipboardData(CF_TEXT);
    if (block) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            clip.assign(p, strnlen(p, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    // The clipboard owns the block, so its text was copied out and the block is not freed. From
    // here on the handle only tells whether there was any text.
    CloseClipboard();
    if (!block) return false;
    FieldModel f = Load(w);
    std::string old = f.text;
    if (!Paste(f, clip)) return false;
    Store(w, f, old);
    PlaceCaret(w);
    return true;
}

// Works on a model of its own, so one the caller loaded before this call is out of date afterwards
// and must not be stored.
bool DeleteSelectionOf(HWND w) {
    FieldModel f = Load(w);
    std::string old = f.text;
    if (!DeleteSelection(f)) return false;
    Store(w, f, old);
    PlaceCaret(w);
    Repaint(w);
    return true;
}

void SetModified(HWND w) {
    SetWord(w, kFlags, Word(w, kFlags) | 1);
}

// ---- messages ----

LRESULT OnCreate(HWND w) {
    // The creation text doubles as set-up: for a mask field it is the mask, for others it may
    // begin with a mark character, and its length sets the character limit.
    std::string text = ReadText(w);
    int n = static_cast<int>(text.size());
    // The field starts with its parent's font and keeps it until a WM_SETFONT.
    HFONT parent_font(static_cast<std::uint32_t>(SendMessage(GetParent(w), WM_GETFONT, 0, 0)));
    SetWindowLong(w, kMaskBlock, 0);
    const unsigned type = LOWORD(GetWindowLong(w, GWL_STYLE));
    if ((type & kMask) && n >= 1 && n < 1023 && KeepMask(w, text)) {
        // The block keeps the mask as given, while the window shows each X and 9 as an underscore:
        // "99-XX" is shown as "__-__".
        std::string shown = text;
        for (char& c : shown)
            if (c == 'X' || c == '9') c = '_';
        WriteText(w, shown);
    }
    SetWord(w, kNoDateCheck, 0);
    SetWord(w, kFrame, 1);
    // n becomes the character limit: 1023 for an empty text, otherwise the text's length. A
    // leading '~' switches the frame off and a leading byte 0xB5 switches the date check off; the
    // mark is removed and not counted, so "~ABCD" gives 4. The cast matters because a signed char
    // never equals 0xB5.
    if (n == 0) {
        n = 1023;
    } else if (text[0] == '~' || static_cast<unsigned char>(text[0]) == 0xB5) {
        if (text[0] == '~')
            SetWord(w, kFrame, 0);
        else
            SetWord(w, kNoDateCheck, 1);
        WriteText(w, ReadText(w).substr(1));
        --n;
    }
    // The type overrides the length found above. All the bits of 0x241 must be set for 10
    // characters, and this test comes first so that it wins over the kDateTime one.
    if ((type & 0x241) == 0x241)
        n = 10;
    else if (type & kDateTime)
        n = 8;
    SetWord(w, kLimit, n + 1);
    SetWindowLong(w, kFont, static_cast<LONG>(parent_font.value));
    // Zero flags mean unmodified and overwrite mode; equal selection ends mean nothing is
    // selected.
    for (int offset : {kCaret, kFlags, kEuroMode, kSelecting, kSelStart, kSelEnd})
        SetWord(w, offset, 0);
    SetWindowLong(w, kFocusColour, static_cast<LONG>(kDefaultFocusColour));
    SetWindowLong(w, kBackColour, static_cast<LONG>(GetSysColor(COLOR_WINDOW)));
    SetWindowLong(w, kTextColour, static_cast<LONG>(GetSysColor(COLOR_WINDOWTEXT)));
    if (live_fields++ == 0) FieldNumbers();
    // Windows gives up creating the window only when WM_CREATE answers -1.
    return 1;
}

// The model is stored before the caret and the painting because both load the state again. The
// parent is told last, when the field is up to date.
void OnSetFocus(HWND w) {
    FieldModel f = Load(w);
    std::string old = f.text;
    FocusGained(f);
    Store(w, f, old);
    PlaceCaret(w);
    Repaint(w);
    Notify(w, EN_SETFOCUS);
}

// Whatever FocusLost did to the text is stored and painted before EN_KILLFOCUS, so a parent that
// reads the field in its handler gets the final value. The mini keyboard is dealt with last and is
// told which window takes the focus.
void OnKillFocus(HWND w, HWND next_focus) {
    FieldModel f = Load(w);
    std::string old = f.text;
    FieldEffects fx = FocusLost(f);
    Beep(fx.beeps);
    Store(w, f, old);
    DestroyCaret();
    Repaint(w);
    Notify(w, EN_KILLFOCUS);
    CloseMiniKeyboardOnFocusLoss(w, next_focus);
}

// A double or right click opens the mini keyboard, or closes the open one.
void ToggleMiniKeyboard(HWND w) {
    OpenMiniKB(w, MiniKeyboardWindow ? FALSE : TRUE);
}

LRESULT OnSetText(HWND w, WPARAM wp, LPARAM lp) {
    const char* text = reinterpret_cast<const char*>(lp);
    int length = text ? static_cast<int>(strnlen(text, kScratchBytes)) : 0;
    // Positions are clamped before the new text goes in, so the repaint and the caret find values
    // that fit it. With "ABC", selection ends of 7 drop to 2, the last character, and a caret of 7
    // drops to 3, just after it. A null text counts as empty.
    int last = std::max(length - 1, 0);
    SetWord(w, kSelStart, std::min<int>(Word(w, kSelStart), last));
    SetWord(w, kSelEnd, std::min<int>(Word(w, kSelEnd), last));
    // The caret follows the text as the selection does.
    SetWord(w, kCaret, std::min<int>(Word(w, kCaret), length));
    LRESULT r = DefWindowProc(w, WM_SETTEXT, wp, lp);
    if (IsWindowVisible(w)) Repaint(w);
    PlaceCaret(w);
    return r;
}

// The common ending of the moving keys and Backspace.
void EndMove(HWND w, int caret, bool shift) {
    SetWord(w, kCaret, caret);
    PlaceCaret(w);
    // With Shift, OnKeyDown has already fixed the start of the selection, so only its end follows
    // the caret: Shift+Right from 3 goes from 3-3 to 3-4. Without Shift both ends go to 0, which
    // EM_GETSEL reads as no selection.
    if (shift) {
        SetWord(w, kSelEnd, caret);
    } else {
        SetWord(w, kSelStart, 0);
        SetWord(w, kSelEnd, 0);
    }
    Repaint(w);
}

void OnKeyDown(HWND w, WPARAM key) {
    ResetTooltipTicks();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Shift starts a selection at the caret if none is open, before the key moves anything. Delete
    // and Insert are left out because with Shift they cut and paste, and must find the selection
    // as it stands.
    if (shift && key != VK_DELETE && key != VK_INSERT) {
        if (Word(w, kSelStart) == Word(w, kSelEnd)) SetWord(w, kSelStart, Word(w, kCaret));
        SetWord(w, kSelEnd, Word(w, kCaret));
    }
    // Loaded after the step above, so that the model sees the selection ends just written.
    FieldModel f = Load(w);
    switch (key) {
    case VK_BACK:
    case VK_DELETE: {
        if (shift) {
            Copy(w);
            SetModified(w);
        }
        // DeleteSelectionOf has stored its own model, which leaves f out of date; hence the return
        // before f could be stored over it.
        if (f.HasSelection()) {
            DeleteSelectionOf(w);
            Notify(w, EN_CHANGE);
            return;
        }
        std::string old = f.text;
        FieldEffects fx = DeleteChar(f, key == VK_BACK, ctrl);
        Beep(fx.beeps);
        Store(w, f, old);
        if (fx.repaint) Repaint(w);
        if (fx.changed) Notify(w, EN_CHANGE);
        // Backspace moves the caret and so ends like a moving key, which also settles the
        // selection. Delete leaves the caret in place, but its width may change with the character
        // now under it.
        if (key == VK_BACK)
            EndMove(w, f.caret, shift);
        else
            PlaceCaret(w);
        return;
    }
    case VK_END:
        return EndMove(w, EndPosition(f), shift);
    case VK_HOME:
        return EndMove(w, 0, shift);
    case VK_LEFT:
        return EndMove(w, ctrl ? WordLeft(f) : StepLeft(f, f.caret), shift);
    case VK_RIGHT:
        return EndMove(w, ctrl ? WordRight(f) : StepRight(f, f.caret), shift);
    case VK_UP:
        return MoveToControl(w, true);
    case VK_DOWN:
        return MoveToControl(w, false);
    case VK_INSERT:
        if (ctrl) return Copy(w);
        if (shift) {
            DeleteSelectionOf(w);
            if (PasteFromClipboard(w)) {
                SetModified(w);
                Notify(w, EN_CHANGE);
                Repaint(w);
                return;
            }
        }
        if (f.IsMask()) return;
        // Flips the insert bit and leaves the modified bit: 1 becomes 3, then 1 again. The caret
        // is rebuilt because its shape shows the mode.
        SetWord(w, kFlags, Word(w, kFlags) ^ 2);
        PlaceCaret(w);
        return;
    default:
        return;
    }
}

void OnChar(HWND w, WPARAM ch) {
    // Ctrl with a letter arrives as the letter's place in the alphabet: Ctrl+C is 3, Ctrl+V 22 and
    // Ctrl+X 24. Tab is 9 and Enter 13.
    switch (ch) {
    case 3:
        return Copy(w);
    case 9:
        return MoveToControl(w, GetKeyState(VK_SHIFT) < 0);
    case 10:
    case 13:
        return MoveToControl(w, false);
    case 22:
        DeleteSelectionOf(w);
        PasteFromClipboard(w);
        SetModified(w);
        Repaint(w);
        Notify(w, EN_CHANGE);
        return;
    case 24:
        // Copy must come first, since it reads the selection that the next call deletes.
        Copy(w);
        DeleteSelectionOf(w);
        return;
    default:
        break;
    }
    // Other control characters stop here, among them Backspace (8), which OnKeyDown has already
    // carried out.
    if (ch < 32) return;
    FieldModel f = Load(w);
    std::string old = f.text;
    FieldEffects fx = TypeChar(f, static_cast<unsigned char>(ch));
    Beep(fx.beeps);
    Store(w, f, old);
    // EN_UPDATE goes out before the new text is painted and EN_CHANGE after it, the order of the
    // standard edit control.
    if (fx.updated) Notify(w, EN_UPDATE);
    if (fx.repaint) Repaint(w);
    PlaceCaret(w);
    if (fx.changed) Notify(w, EN_CHANGE);
}

void OnLButtonDown(HWND w, int x) {
    // Must be read before SetFocus changes the answer. A click that brings the focus starts no
    // drag and puts the caret at 0; a click in a field that already has it places the caret under
    // the mouse.
    const bool had_focus = GetFocus() == w;
    SetFocus(w);
    SetCapture(w);
    SetWord(w, kSelecting, 1);
    int index = 0;
    if (!had_focus) {
        ReleaseCapture();
        SetWord(w, kSelecting, 0);
    } else {
        index = HitTest(w, x);
    }
    // Written after SetFocus, whose WM_SETFOCUS handler stores a caret and selection of its own.
    SetWord(w, kSelStart, index);
    SetWord(w, kSelEnd, index);
    SetWord(w, kCaret, index);
    PlaceCaret(w);
    Repaint(w);
}

void OnMouseMove(HWND w, int x) {
    if (!Word(w, kSelecting) || GetCapture() != w) return;
    if (GetFocus() != w) SetFocus(w);
    // With the mouse captured, x can lie left of the window and be negative; that counts as the
    // start of the text.
    int index = x < 0 ? 0 : HitTest(w, x);
    if (index == Word(w, kCaret)) return;
    SetWord(w, kCaret, index);
    // Only the end follows the mouse; the start stays where the button went down. Equal positions
    // returned above, which spares a repaint for each small movement.
    SetWord(w, kSelEnd, index);
    PlaceCaret(w);
    Repaint(w);
}

void OnButtonUp(HWND w) {
    // A click may leave the caret on a fixed character. In a mask it moves right to the next input
    // position or the end of the text; in a date or time it steps over the separators at 2 and 5,
    // as in "31/12/99".
    FieldModel f = Load(w);
    int caret = f.caret;
    if (f.IsMask()) {
        while (caret < static_cast<int>(f.text.size()) && !IsInputPosition(f, caret)) ++caret;
    } else if (f.IsDateTime() && (caret == 2 || caret == 5)) {
        caret = StepRight(f, caret);
    }
    SetWord(w, kCaret, caret);
    PlaceCaret(w);
    if (Word(w, kSelecting)) {
        SetWord(w, kSelecting, 0);
        ReleaseCapture();
    }
}

void OnDoubleClick(HWND w) {
    SetWord(w, kSelStart, 0);
    SetWord(w, kSelEnd, static_cast<int>(ReadText(w).size()));
    Repaint(w);
    ToggleMiniKeyboard(w);
}

// ---- painting ----

struct FrameColours {
    // DrawFrame puts dark at the top and left and light at the bottom and right, which makes the
    // field look sunken; face is for the inner line.
    COLORREF face, light, dark;
};

FrameColours SystemFrameColours(HWND w) {
    FrameColours c{GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DHILIGHT),
                   GetSysColor(COLOR_3DSHADOW)};
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // The classic grey around a white field is replaced by warmer tones, but only above 8 bits per
    // pixel, where colours do not depend on a small palette.
    if (c.face == 0xC0C0C0 && static_cast<COLORREF>(GetWindowLong(w, kBackColour)) == 0xFFFFFF &&
        bits > 8)
        c = {0xD5DFE1, 0xF3FDFF, 0x959FA1};
    return c;
}

bool Rounded(HWND w) {
    return BackgroundsOn && GetAspectSaisieRounded(w);
}

void DrawFrame(HWND w, HDC dc, const FrameColours& c) {
    RECT r{};
    GetClientRect(w, &r);
    if (Rounded(w)) {
        // RoundRect fills its inside with the current brush; the null brush leaves the background
        // and text already painted untouched.
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        HPEN dark = CreatePen(PS_SOLID, 1, c.dark);
        HGDIOBJ old_pen = SelectObject(dc, dark);
        RoundRect(dc, r.left, r.top, r.right, r.bottom, 12, 12);
        // A pen must be out of the DC before it is deleted, so the old one goes back first.
        SelectObject(dc, old_pen);
        DeleteObject(dark);
        SelectObject(dc, old_brush);
        // The straight edges begin 6 pixels in, half of the 12-pixel corner ellipse, so the light
        // lines do not cross the curves.
        DrawLine(dc, r.left + 6, r.bottom - 1, r.right - 6, r.bottom - 1, c.light);
        DrawLine(dc, r.right - 1, r.top + 6, r.right - 1, r.bottom - 6, c.light);
        return;
    }
    DrawLine(dc, r.left, r.top, r.right - 1, r.top, c.dark);
    DrawLine(dc, r.left, r.top, r.left, r.bottom - 1, c.dark);
    DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, c.light);
    DrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, c.light);
    // Without backgrounds a second line in the face colour runs just inside the first.
    if (!BackgroundsOn) {
        DrawLine(dc, r.left + 1, r.top + 1, r.right - 2, r.top + 1, c.face);
        DrawLine(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, c.face);
        DrawLine(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, c.face);
        DrawLine(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, c.face);
    }
}

// Answers the window whose aspects apply: the combo box for a field inside one, otherwise the
// field itself. For a combo it first creates the aspects of a dialog that carries PROP_NUMDLG and
// has none yet, so that later queries find them.
HWND AspectWindow(HWND field) {
    HWND parent = GetParent(field);
    if (parent && IsZwComboWindow(parent)) {
        HWND dialog = GetParent(parent);
        if (dialog && GetProp(dialog, MAKEINTATOM(PROP_NUMDLG)) && !DlgAspectsOf(dialog))
            CreateDlgAspects(dialog);
        return parent;
    }
    return field;
}

// Paints from the stored state alone, which lets WM_PAINT and Repaint share it. The layers build
// up in order: background, shadow, text, inverted selection, and the frame last.
void Paint(HWND w, HDC dc) {
    const bool focused = GetFocus() == w;
    const bool frame = Word(w, kFrame) != 0;
    const FrameColours colours = SystemFrameColours(w);
    COLORREF text_colour = static_cast<COLORREF>(GetWindowLong(w, kTextColour));
    // A colour the program gave the field (SetSaisieTxtColor) holds while the
    // field is disabled: a display-only field keeps its meaning.
    const bool own_colour = text_colour != GetSysColor(COLOR_WINDOWTEXT);
    if (!own_colour && BackgroundsOn) text_colour = GetAspectSaisieTextColor(w);
    const COLORREF focus_colour = static_cast<COLORREF>(GetWindowLong(w, kFocusColour));
    // On the default focus colour text is black, even when the program gave the field a colour.
    // The grey of a disabled field, tested next, spares such a colour.
    if (focused && focus_colour == kDefaultFocusColour) text_colour = 0;
    if (!IsWindowEnabled(w) && !own_colour) text_colour = GetSysColor(COLOR_GRAYTEXT);

    RECT client{};
    GetClientRect(w, &client);
    int saved = SaveDC(dc);
    if (Rounded(w) && frame) ClipRoundedBorrowCorners(w, dc, 12);
    // Asked for without the frame, which is drawn at the end, over the text.
    PaintFieldBackground(w, dc, focused, false);

    // Text.
    FieldModel f = Load(w);
    std::string shown = Shown(w, f.text);
    HGDIOBJ old_font = SelectObject(dc, FieldFont(w));
    SetBkMode(dc, TRANSPARENT);
    RECT text_rect = client;
    text_rect.left += 3;
    text_rect.right -= 3;
    // Types with a bit of 0x045 are right-aligned, but only while unfocused: PlaceCaret and
    // HitTest measure from the left edge, so a field being edited must be drawn from there.
    UINT align = (!focused && (f.type & 0x045)) ? DT_RIGHT : DT_LEFT;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align;
    // The shadow lies one pixel right and down and is drawn first, so that the text covers it.
    if (BackgroundsOn && GetAspectSaisieShadow(w)) {
        RECT shadow = text_rect;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, ContrastColor(text_colour));
        DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &shadow, format);
    }
    SetTextColor(dc, text_colour);
    DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &text_rect, format);

    // Selection, inverted.
    int start = std::min(f.sel_start, f.sel_end), end = std::max(f.sel_start, f.sel_end);
    if (start != end && end <= static_cast<int>(shown.size())) {
        SIZE line{};
        GetTextExtentPoint32(dc, "X", 1, &line);
        int x0 = text_rect.left +
                 TextWidth(dc, std::string_view(shown).substr(0, static_cast<std::size_t>(start)));
        int x1 = text_rect.left +
                 TextWidth(dc, std::string_view(shown).substr(0, static_cast<std::size_t>(end)));
        // PATINVERT combines brush and pixels by exclusive or. Where the background has the
        // brush's colour it turns black (0xC0FFFF with itself gives 0), and black text takes the
        // brush's colour, so the brush must match the plain background in use.
        HBRUSH brush = CreateSolidBrush(
            static_cast<COLORREF>(GetWindowLong(w, focused ? kFocusColour : kBackColour)));
        HGDIOBJ old_brush = SelectObject(dc, brush);
        PatBlt(dc, x0, (client.bottom - line.cy) / 2, x1 - x0, line.cy, PATINVERT);
        SelectObject(dc, old_brush);
        DeleteObject(brush);
    }
    SelectObject(dc, old_font);
    // Drops the clipping, text mode and colours set since SaveDC, so the frame is drawn with the
    // DC as it was received.
    RestoreDC(dc, saved);
    if (frame) DrawFrame(w, dc, colours);
}

void OnPaint(HWND w) {
    // BeginPaint also marks the window as painted; without it Windows would go on sending
    // WM_PAINT.
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(w, &ps);
    Paint(w, dc);
    EndPaint(w, &ps);
}

} // namespace

// Reads the user's settings once and keeps them; a value that cannot be read keeps its
// NumberSettings default. The reference must not be used after ResetFieldNumbers.
const NumberSettings& FieldNumbers() {
    if (!numbers) {
        NumberSettings n;
        char buf[16] = {};
        // GetLocaleInfo counts the terminator, so more than 1 means at least one character; only
        // the first is used.
        if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 1)
            n.decimal = buf[0];
        if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, sizeof buf) > 1)
            n.date_separator = buf[0];
        std::memset(buf, 0, sizeof buf);
        if (ZwGetCurrencyParams(1, buf, sizeof buf) > 0 && buf[0]) {
            long d = std::strtol(buf, nullptr, 10);
            // Decimals outside 0 to 3 are ignored and the default stays.
            if (d >= 0 && d <= 3) n.amount_decimals = static_cast<int>(d);
        }
        std::memset(buf, 0, sizeof buf);
        if (ZwGetCurrencyParams(4, buf, sizeof buf) > 0 && buf[0]) n.currency_letter = buf[0];
        numbers = n;
    }
    return *numbers;
}

// The next FieldNumbers call reads the locale and currency again; without this, changed settings
// would go unnoticed.
void ResetFieldNumbers() {
    numbers.reset();
}

// The first matching case wins: a focused or frameless field, or any field while backgrounds are
// off, gets its plain colour; then come transparency, a tiled picture (type 4) and a gradient
// (types 1 and 2). with_frame treats the field as framed whatever its own setting, and draws the
// frame too.
void PaintFieldBackground(HWND w, HDC dc, bool focused, bool with_frame) {
    RECT client{};
    GetClientRect(w, &client);
    const bool frame = with_frame || Word(w, kFrame) != 0;
    HWND aspect = AspectWindow(w);
    COLORREF colour = static_cast<COLORREF>(GetWindowLong(w, focused ? kFocusColour : kBackColour));
    HBRUSH brush = CreateSolidBrush(colour);
    if (!BackgroundsOn || focused || !frame) {
        FillRect(dc, &client, brush);
    } else if (GetAspectSaisieTransparent(aspect)) {
        BorrowParentBackground(w, dc);
    } else if (GetAspectSaisieType(aspect) == 4) {
        HGLOBAL dib = GetAspectSaisieDib(aspect);
        if (!dib) dib = GetAspectFondDib(aspect);
        // A missing picture or a failed tiling falls back to the plain colour, so the area does
        // not stay unpainted.
        if (!dib || !TileDib(dc, dib, &client)) FillRect(dc, &client, brush);
    } else if (int type = GetAspectSaisieType(aspect); type == 1 || type == 2) {
        FillGradientRect(dc, &client, GetAspectSaisieColor1(aspect), GetAspectSaisieColor2(aspect),
                         type == 1);
    } else {
        FillRect(dc, &client, brush);
    }
    DeleteObject(brush);
    if (with_frame) DrawFrame(w, dc, SystemFrameColours(w));
}

LRESULT SaisieWndFn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_CREATE:
        return OnCreate(w);
    case WM_DESTROY:
        // The mask block belongs to the window and must go with it.
        FreeMask(w);
        if (live_fields > 0) --live_fields;
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(w);
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(w, HWND(static_cast<std::uint32_t>(wp)));
        return 0;
    case WM_SETTEXT:
        return OnSetText(w, wp, lp);
    case WM_PAINT:
        OnPaint(w);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased; Paint covers it itself, which avoids a flash between
        // erasing and painting.
        return 1;
    case WM_SETFONT:
        // GetObjectType answers 0 for a handle that is no GDI object; the field then keeps its
        // present font.
        if (GetObjectType(HGDIOBJ(static_cast<std::uint32_t>(wp))) == 0) return 0;
        SetWindowLong(w, kFont, static_cast<LONG>(wp));
        if (lp) Repaint(w);
        return 0;
    case WM_GETFONT:
        if (BackgroundsOn) {
            if (HFONT font = GetAspectSaisieFont(w)) return static_cast<LRESULT>(font.value);
        }
        return static_cast<LRESULT>(static_cast<std::uint32_t>(GetWindowLong(w, kFont)));
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave arrows, Tab and characters to the field; otherwise the
        // dialog would use Tab and the arrows itself and OnKeyDown and OnChar would not see them.
        return 0x83;
    case EM_GETSEL: {
        WORD start = Word(w, kSelStart), end = Word(w, kSelEnd);
        // Two zeros stand for no selection, and the caret's place is answered instead: a caret at
        // 5 gives 5 and 5.
        if (start == 0 && end == 0) start = end = Word(w, kCaret);
        return MAKELONG(start, end);
    }
    case EM_GETMODIFY:
        return Word(w, kFlags) & 1;
    case EM_SETMODIFY:
        // Only the lowest bit of wp counts, and the insert bit is kept.
        SetWord(w, kFlags, (Word(w, kFlags) & ~1) | (wp & 1));
        return 0;
    case EM_LIMITTEXT:
        // The field works in the thread's scratch: no limit beyond it.
        SetWord(w, kLimit,
                static_cast<int>(std::min<WPARAM>(wp ? wp : kScratchBytes - 1, kScratchBytes - 1)));
        return 0;
    case EM_CANUNDO:
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(w, wp);
        return 0;
    case WM_CHAR:
        OnChar(w, wp);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Alt combinations go to the parent, the field having no use for them itself.
        return SendMessage(GetParent(w), m, wp, lp);
    case WM_MOUSEMOVE:
        // The cast to short keeps the sign: a captured mouse reports negative positions left of
        // the window.
        OnMouseMove(w, static_cast<short>(LOWORD(lp)));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(w, static_cast<short>(LOWORD(lp)));
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OnButtonUp(w);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(w);
        return 0;
    case WM_RBUTTONDOWN:
        // Ends a drag in progress before the mini keyboard is opened or closed.
        SetWord(w, kSelecting, 0);
        ReleaseCapture();
        PlaceCaret(w);
        Repaint(w);
        ToggleMiniKeyboard(w);
        return 0;
    default:
        return DefWindowProc(w, m, wp, lp);
    }
}

} // namespace uikit32

using namespace uikit32;
using namespace uikit32::saisie_bytes;

namespace {

// Hands back the old colour so the caller can restore it. Nothing is repainted here; the new
// colour shows at the next painting.
COLORREF SwapColour(HWND field, int offset, COLORREF colour) {
    auto previous = static_cast<COLORREF>(GetWindowLong(field, offset));
    SetWindowLong(field, offset, static_cast<LONG>(colour));
    return previous;
}

} // namespace

COLORREF WINAPI SetSaisieFocusColor(HWND field, COLORREF colour) {
    return SwapColour(field, kFocusColour, colour);
}
COLORREF WINAPI SetSaisieBkColor(HWND field, COLORREF colour) {
    return SwapColour(field, kBackColour, colour);
}
COLORREF WINAPI SetSaisieTxtColor(HWND field, COLORREF colour) {
    return SwapColour(field, kTextColour, colour);
}

int WINAPI GetSaisieStringMask(HWND field, LPSTR buffer, int size) {
    if (!buffer || !(GetWindowLong(field, GWL_STYLE) & field_type::kMask)) return 0;
    HGLOBAL block = HGLOBAL(static_cast<std::uint32_t>(GetWindowLong(field, kMaskBlock)));
    if (!block) return 0;
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
        std::size_t n = strnlen(p, GlobalSize(block));
        // The mask is copied whole with its terminator or not at all: 5 characters need a size of
        // at least 6, and a smaller buffer is left untouched.
        if (static_cast<int>(n) < size) std::memcpy(buffer, p, n + 1);
        GlobalUnlock(block);
    }
    return 0;
}

int WINAPI SetSaisieStringMask(HWND field, LPCSTR mask) {
    if (!(GetWindowLong(field, GWL_STYLE) & field_type::kMask)) return 0;
    // The old mask goes before the new one is checked, so a null, empty or too long mask leaves
    // the field without any. The text shown is not changed, unlike at creation.
    if (HGLOBAL old = HGLOBAL(static_cast<std::uint32_t>(GetWindowLong(field, kMaskBlock))))
        GlobalFree(old);
    SetWindowLong(field, kMaskBlock, 0);
    // The search stops at 1023, so any longer text also counts as 1023 and is refused; 1 to 1022
    // characters are accepted.
    std::size_t n = mask ? strnlen(mask, 1023) : 0;
    if (n < 1 || n > 1022) return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + 1);
    if (!block) return 0;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, mask, n);
        GlobalUnlock(block);
    }
    SetWindowLong(field, kMaskBlock, static_cast<LONG>(block.value));
    return static_cast<int>(n);
}

BOOL WINAPI draw_SaisieBK(HWND field, HDC dc, BOOL focused, BOOL with_frame) {
    PaintFieldBackground(field, dc, focused != 0, with_frame != 0);
    return 1;
}

COLORREF WINAPI GetSaisieTxtColor(HWND window) {
    // With backgrounds on, the aspect answers for any window. Otherwise a field answers for
    // itself, and for another window the first field found among the candidates below does, or 0
    // if there is none.
    if (BackgroundsOn) return GetAspectSaisieTextColor(window);
    if (IsSaisieWindow(window)) return static_cast<COLORREF>(GetWindowLong(window, kTextColour));
    char cls[8] = {};
    GetClassName(window, cls, sizeof cls);
    // The system's dialog class is named "#32770", so a leading '#' means searching the window's
    // children; any other window is taken as a control and its siblings are searched.
    HWND first =
        cls[0] == '#' ? GetWindow(window, GW_CHILD) : GetWindow(GetParent(window), GW_CHILD);
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsSaisieWindow(c)) return static_cast<COLORREF>(GetWindowLong(c, kTextColour));
    return 0;
}

// The mode is cut to 16 bits, and Load takes any value but 0 as on. The field is not repainted,
// and the previous mode is returned for restoring.
int WINAPI SetSaisieModeEuro(HWND field, int mode) {
    int previous = GetWindowWord(field, kEuroMode);
    SetWindowWord(field, kEuroMode, static_cast<WORD>(mode));
    return previous;
}
