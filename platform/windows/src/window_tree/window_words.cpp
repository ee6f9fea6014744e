// Window words: the GWL_ values, the extra bytes at any byte offset, and
// the dialog words kept beside them.
#include <cstring>

#include "dialog_data.h"
#include "geometry.h"
#include "messaging.h"
#include "procedures.h"
#include "remote_windows.h"
#include "surfaces.h"
#include "win/errors.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"
#include "window_tree.h"

using namespace zw::win;

namespace {

// The dialog words answer offsets 0, 4 and 8 of a dialog.
bool dialog_word(Window* w, int index) {
    // Both tests matter: a window marked as a dialog but without dialog data falls through to its
    // extra bytes. Offset 4 of a dialog is a dialog word, while offset 2 is still looked up in the
    // extra bytes.
    return w->is_dialog && w->dialog &&
           (index == DWL_MSGRESULT || index == DWL_DLGPROC || index == DWL_USER);
}

// Call this only after dialog_word has said yes: w->dialog is dereferenced unchecked, and any
// index other than the first two is taken as DWL_USER.
LONG_PTR read_dialog_word(Window* w, int index, bool wide) {
    DialogData& d = *w->dialog;
    switch (index) {
    case DWL_MSGRESULT:
        return d.msg_result;
    case DWL_DLGPROC:
        // A 64-bit address does not fit the 32-bit form, so the narrow read answers a handle that
        // resolve_procedure turns back into the procedure.
        return wide ? reinterpret_cast<LONG_PTR>(d.proc)
                    : static_cast<LONG_PTR>(procedure_handle(reinterpret_cast<void*>(d.proc)));
    default:
        return d.user;
    }
}

LONG_PTR write_dialog_word(Window* w, int index, LONG_PTR value, bool wide) {
    // Read before the write and in the caller's width, so a narrow caller gets back a handle it
    // can later store again.
    LONG_PTR old = read_dialog_word(w, index, wide);
    DialogData& d = *w->dialog;
    switch (index) {
    case DWL_MSGRESULT:
        d.msg_result = value;
        break;
    case DWL_DLGPROC:
        // A narrow value arrives sign-extended. Going through DWORD drops the upper half, so
        // 0xFFFFFFFF stays that and does not become 0xFFFFFFFFFFFFFFFF.
        d.proc = reinterpret_cast<DLGPROC>(
            resolve_procedure(wide ? static_cast<ULONG_PTR>(value)
                                   : static_cast<ULONG_PTR>(static_cast<DWORD>(value))));
        break;
    default:
        d.user = value;
        break;
    }
    return old;
}

bool extra_in_range(Window* w, int index, int width) {
    // The sign is tested first because the cast would wrap: -1 plus a width of 4 gives 3 and would
    // pass. With 38 extra bytes a 4-byte access at 34 ends exactly at 38 and fits; at 35 it ends
    // at 39 and is refused.
    if (index < 0 ||
        static_cast<std::size_t>(index) + static_cast<std::size_t>(width) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

// The window procedure gets a pointer to `ss` in WM_STYLECHANGING and may alter styleNew, so what
// is stored is ss.styleNew and not `value`.
void set_style(Window* w, int index, DWORD value) {
    STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->ex_style, value};
    HWND hwnd = w->handle;
    send(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    // The handler may have destroyed the window, leaving `w` dangling. The handle was copied
    // before the send so that this lookup need not touch `w`.
    if (!find_window(hwnd)) return;
    if (index == GWL_STYLE) {
        // WS_CHILD cannot be changed here; visibility changes need ShowWindow.
        w->style = ss.styleNew;
    } else {
        // XOR keeps the bits that differ, so this has to be worked out before ex_style is
        // overwritten; fix_topmost_band then runs with the new style in place.
        bool topmost_changed = ((w->ex_style ^ ss.styleNew) & WS_EX_TOPMOST) != 0;
        w->ex_style = ss.styleNew;
        if (topmost_changed) fix_topmost_band(w);
    }
    send(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
}

// A result of 0 can be a real value or a failure. Success leaves the last error alone, so a caller
// who must tell them apart clears it first. Dialog words are tried before the extra bytes and so
// hide offsets 0, 4 and 8 there.
LONG_PTR get_long(HWND hwnd, int index, bool wide) {
    Window* w = checked_window(hwnd);
    if (!w) return 0;
    if (dialog_word(w, index)) return read_dialog_word(w, index, wide);
    if (index >= 0) {
        int width = wide ? 8 : 4;
        if (!extra_in_range(w, index, width)) return 0;
        if (wide) {
            LONG_PTR v;
            // Copied bytewise because the offset need not be aligned for the type.
            std::memcpy(&v, w->extra.data() + index, 8);
            return v;
        }
        LONG v;
        std::memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    switch (index) {
    case GWL_STYLE:
        // The cast makes a style with WS_POPUP (0x80000000) negative, and the wide form returns it
        // sign-extended.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->ex_style);
    case GWL_ID:
        return static_cast<LONG_PTR>(w->is_child() ? w->id : w->menu.value);
    case GWL_USERDATA:
        // The narrow read keeps the low 32 bits: 0x123456789A comes back as 0x3456789A.
        return wide ? w->user_data : static_cast<LONG>(w->user_data);
    case GWL_HINSTANCE:
        return static_cast<LONG_PTR>(w->instance.value);
    case GWL_HWNDPARENT: {
        Window* p = w->is_child() ? w->parent : w->owner;
        return p ? static_cast<LONG_PTR>(p->handle.value) : 0;
    }
    case GWL_WNDPROC:
        return wide ? reinterpret_cast<LONG_PTR>(w->proc)
                    : static_cast<LONG_PTR>(procedure_handle(reinterpret_cast<void*>(w->proc)));
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR set_long(HWND hwnd, int index, LONG_PTR value, bool wide) {
    Window* w = checked_window(hwnd);
    if (!w) return 0;
    if (dialog_word(w, index)) return write_dialog_word(w, index, value, wide);
    if (index >= 0) {
        int width = wide ? 8 : 4;
        if (!extra_in_range(w, index, width)) return 0;
        LONG_PTR old = get_long(hwnd, index, wide);
        if (wide)
            std::memcpy(w->extra.data() + index, &value, 8);
        else {
            LONG v = static_cast<LONG>(value);
            std::memcpy(w->extra.data() + index, &v, 4);
        }
        // The old value may itself be 0, so a cleared last error is what marks success.
        SetLastError(0);
        return old;
    }
    LONG_PTR old = get_long(hwnd, index, wide);
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
        // Messages are sent in here and the window may be gone afterwards; from this point only
        // `old` is used, not `w`.
        set_style(w, index, static_cast<DWORD>(value));
        break;
    case GWL_ID:
        if (w->is_child())
            w->id = static_cast<UINT_PTR>(static_cast<DWORD>(value));
        else
            w->menu = HMENU(static_cast<std::uint32_t>(value));
        break;
    case GWL_USERDATA:
        // A narrow write replaces the whole field with the sign-extended value; the former upper
        // half is not kept.
        w->user_data = wide ? value : static_cast<LONG>(value);
        break;
    case GWL_HINSTANCE:
        w->instance = HINSTANCE(static_cast<std::uint32_t>(value));
        break;
    case GWL_HWNDPARENT:
        // A child keeps its parent here. For other windows the new owner is what top_level_of
        // gives for the window named, and a handle that find_window does not know clears the
        // owner.
        if (!w->is_child()) {
            Window* o = find_window(HWND(static_cast<std::uint32_t>(value)));
            w->owner = o ? top_level_of(o) : nullptr;
        }
        break;
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(
            resolve_procedure(wide ? static_cast<ULONG_PTR>(value)
                                   : static_cast<ULONG_PTR>(static_cast<DWORD>(value))));
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    SetLastError(0);
    return old;
}

} // namespace

LONG GetWindowLong(HWND hwnd, int index) {
    if (is_remote(hwnd))
        return static_cast<LONG>(remote_value(hwnd, zw::WindowCall::GetLong, {index}));
    return static_cast<LONG>(get_long(hwnd, index, false));
}
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(set_long(hwnd, index, value, false));
}
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    return get_long(hwnd, index, true);
}
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    return set_long(hwnd, index, value, true);
}

// GWL_ID is the one negative index answered, cut to 16 bits: an id of 70000 reads as 4464. Dialog
// words are not consulted, so offset 0 of a dialog means its extra bytes here.
WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = checked_window(hwnd);
    if (!w) return 0;
    if (index == GWL_ID) return static_cast<WORD>(w->id);
    if (!extra_in_range(w, index, 2)) return 0;
    WORD v;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = checked_window(hwnd);
    if (!w || !extra_in_range(w, index, 2)) return 0;
    WORD old;
    std::memcpy(&old, w->extra.data() + index, 2);
    std::memcpy(w->extra.data() + index, &value, 2);
    return old;
}
