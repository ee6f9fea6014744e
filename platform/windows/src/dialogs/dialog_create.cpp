// Dialogs from DLGTEMPLATE and DLGTEMPLATEEX, in any module.
#include <cstring>

#include "dialog_units.h"
#include "dialogs.h"
#include "geometry.h"
#include "messaging.h"
#include "remote_windows.h"
#include "screen_metrics.h"
#include "win/core.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "zw/resource_names.h"
#include "win/user.h"
#include "window_table.h"

namespace zw::win {

namespace {

// Builds dialog windows and their controls from binary templates. The entry points take the bytes
// from a module's resources or from a pointer, create_from_bytes parses them, and create_dialog
// makes the window, then its controls, and sends WM_INITDIALOG before showing it. The modal entry
// points first resolve the owner to a top-level window and then hand the finished dialog to
// run_modal. Boxes are converted with the base units of the template's font, which are stored for
// MapDialogRect. Messages sent on the way can destroy the dialog, so its handle is looked up again
// before work goes on.
std::string item_class(const zw::DialogItemTemplate& item) {
    if (item.window_class.is_ordinal()) {
        std::string name = item.class_name();
        if (!name.empty()) return name;
        // An ordinal without a known class name is passed on as text: 200 becomes "#200".
        return "#" + std::to_string(item.window_class.ordinal);
    }
    return item.window_class.text;
}

// A title given as a resource number reaches the control as the target
// system passes it: 0xFF followed by the number's two bytes.
std::string item_title(const zw::DialogItemTemplate& item) {
    if (item.title.is_ordinal()) {
        // The low byte comes first: 0x0102 gives FF 02 01.
        std::string s(3, '\0');
        s[0] = static_cast<char>(0xFF);
        s[1] = static_cast<char>(item.title.ordinal & 0xFF);
        s[2] = static_cast<char>(item.title.ordinal >> 8);
        return s;
    }
    return item.title.text;
}

// A negative height asks for character height rather than cell height. At 96 dots per inch, 8
// points give 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, so the height is -11. A template
// that is not extended gets normal weight and the default character set; an extended one with
// weight 0 gets normal weight too.
HFONT create_template_font(const zw::DialogTemplate& t) {
    int height = -MulDiv(t.font_point_size, 96, 72);
    int weight = t.extended && t.font_weight ? t.font_weight : FW_NORMAL;
    return CreateFont(height, 0, 0, 0, weight, t.font_italic ? TRUE : FALSE, FALSE, FALSE,
                      t.extended ? t.font_charset : DEFAULT_CHARSET, 0, 0, 0, 0,
                      t.font_face.c_str());
}

} // namespace

// The number 145 becomes "#145" and null an empty name. IS_INTRESOURCE has to be tested before the
// pointer is read as text, because a numeric name is not an address.
std::string template_name(LPCSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

// Returns null if the window or a required control can't be made, or if the dialog is destroyed on
// the way. The style changes come first because the frame's size and the meaning of the
// coordinates depend on them.
HWND create_dialog(HINSTANCE instance, const zw::DialogTemplate& t, HWND owner_hwnd, DLGPROC proc,
                   LPARAM param, bool modal, const std::string& name) {
    DWORD style = t.style;
    DWORD ex_style = t.ex_style;
    if (style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTEXTHELP) ex_style |= WS_EX_CONTEXTHELP;
    // Such a dialog sits inside another window as a child without a caption. WS_EX_CONTROLPARENT
    // lets tab navigation walk into its controls.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        style |= WS_CHILD;
        ex_style |= WS_EX_CONTROLPARENT;
    }
    HFONT font;
    BaseUnits units = system_base_units();
    if (t.has_font) {
        font = create_template_font(t);
        // Dialog units follow the font, so they have to be replaced before the first box is
        // mapped.
        units = font_base_units(t.font_face.c_str(), t.font_point_size, font);
    }
    Window* owner = find_window(owner_hwnd);
    // The template gives the client area; the frame goes around it.
    RECT r = map_dialog_box(t.x, t.y, t.cx, t.cy, units);
    HMENU menu;
    // For a child window the menu argument of CreateWindowEx is a control id, so no menu is
    // loaded.
    if (!t.menu.empty() && !(style & WS_CHILD)) {
        menu = t.menu.is_ordinal() ? LoadMenu(instance, MAKEINTRESOURCE(t.menu.ordinal))
                                   : LoadMenu(instance, t.menu.text.c_str());
    }
    // Left and top move outwards as well, so it is the client area and not the frame that lands on
    // the template's position.
    AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, ex_style);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = r.left, y = r.top;
    if (style & DS_CENTER) {
        x = (screen_width() - width) / 2;
        y = (screen_height() - height) / 2;
    } else if (!(style & WS_CHILD) && !(style & DS_ABSALIGN) && owner) {
        // Without DS_CENTER or DS_ABSALIGN the template's position counts from the owner's client
        // area.
        POINT o = client_origin(owner);
        x += o.x;
        y += o.y;
    }
    if (!(style & WS_CHILD)) {
        // Keep the dialog on the screen.
        x = std::max(0, std::min(x, screen_width() - width));
        y = std::max(0, std::min(y, screen_height() - height));
    }
    std::string class_name = t.window_class.is_text() ? t.window_class.text
                             : t.window_class.is_ordinal()
                                 ? "#" + std::to_string(t.window_class.ordinal)
                                 : "#32770";
    // WS_VISIBLE is held back so that the dialog appears only after its controls exist and
    // WM_INITDIALOG has been handled.
    HWND hwnd =
        CreateWindowEx(ex_style, class_name.c_str(), t.caption.c_str(), style & ~WS_VISIBLE, x, y,
                       width, height, owner_hwnd, menu, instance, reinterpret_cast<LPVOID>(param));
    if (!hwnd) {
        // No window has taken over the font yet. Once it is stored in template_font, WM_NCDESTROY
        // deletes it.
        if (font) DeleteObject(font);
        return HWND();
    }
    Window* w = find_window(hwnd);
    DialogData& d = dialog_data(w);
    // Set only after CreateWindowEx has returned, so DefDlgProc answers messages sent during
    // creation without this procedure.
    d.proc = proc;
    d.modal = modal;
    d.font = font;
    d.template_font = font;
    d.base_x = units.x;
    d.base_y = units.y;
    d.name = name;
    if (font) send(w, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
    if (!find_window(hwnd)) return HWND();

    for (const zw::DialogItemTemplate& item : t.items) {
        RECT ir = map_dialog_box(item.x, item.y, item.cx, item.cy, units);
        std::string cls = item_class(item);
        std::string title = item_title(item);
        const void* create_data = item.creation_data.empty() ? nullptr : item.creation_data.data();
        // WS_CHILD is forced and WS_POPUP removed whatever the template says, so the menu argument
        // is taken as the control's id. Its low 16 bits are enough, since GetDlgItem compares no
        // more than those.
        HWND child = CreateWindowEx(item.ex_style | WS_EX_NOPARENTNOTIFY, cls.c_str(),
                                    title.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, ir.left,
                                    ir.top, ir.right - ir.left, ir.bottom - ir.top, hwnd,
                                    HMENU(static_cast<std::uint32_t>(item.id & 0xFFFF)), instance,
                                    const_cast<void*>(create_data));
        if (!find_window(hwnd)) return HWND();
        if (!child) {
            // With DS_NOFAILCREATE a control that can't be made is left out; otherwise one failure
            // takes down the whole dialog.
            if (style & DS_NOFAILCREATE) continue;
            DestroyWindow(hwnd);
            return HWND();
        }
        if (font) SendMessage(child, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
    }
    if (proc) {
        HWND first = GetNextDlgTabItem(hwnd, HWND(), FALSE);
        LRESULT focus = send(w, WM_INITDIALOG, static_cast<WPARAM>(first.value), param);
        if (!find_window(hwnd)) return HWND();
        if (focus) {
            // A nonzero answer asks for the default focus. The first tab stop is looked up again
            // because the procedure may have hidden, disabled or added controls meanwhile.
            first = GetNextDlgTabItem(hwnd, HWND(), FALSE);
            if (first) dialog_set_focus(hwnd, first);
        }
    }
    if (!find_window(hwnd)) return HWND();
    if (style & WS_VISIBLE) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        if (find_window(hwnd)) UpdateWindow(hwnd);
    }
    return find_window(hwnd) ? hwnd : HWND();
}

} // namespace zw::win

using namespace zw::win;

namespace {

// A template's bytes from a module, by number or name.
std::span<const std::uint8_t> template_bytes(HINSTANCE instance, LPCSTR name) {
    HRSRC res = FindResource(instance, name, RT_DIALOG);
    if (!res) return {};
    HGLOBAL data = LoadResource(instance, res);
    const void* bytes = LockResource(data);
    if (!bytes) return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(instance, res)};
}

// Templates handed over by pointer carry no size; the parser stops where
// the template ends.
std::span<const std::uint8_t> indirect_bytes(LPCDLGTEMPLATE tmpl) {
    return {reinterpret_cast<const std::uint8_t*>(tmpl), 0x10000};
}

HWND create_from_bytes(HINSTANCE instance, std::span<const std::uint8_t> bytes, HWND owner,
                       DLGPROC proc, LPARAM param, bool modal, const std::string& name) {
    // The two failures set different errors, so a caller can tell a missing template from an
    // unreadable one.
    if (bytes.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return HWND();
    }
    auto parsed = zw::parse_dialog_template(bytes);
    if (!parsed) {
        SetLastError(ERROR_INVALID_DATA);
        return HWND();
    }
    return create_dialog(instance, *parsed, owner, proc, param, modal, name);
}

// run_modal disables the owner, so it has to be a top-level window: given a button, it would
// disable just that button and leave the window around it usable. A handle that is neither known
// here nor remote gives no owner.
HWND modal_owner(HWND owner) {
    Window* o = find_window(owner);
    if (!o) {
        // A window of another process owns the dialog through its top-level window.
        if (!is_remote(owner)) return HWND();
        HWND root = GetAncestor(owner, GA_ROOT);
        return root ? root : owner;
    }
    return top_level_of(o)->handle;
}

} // namespace

// No message loop runs here. The caller's own loop has to pass messages to IsDialogMessage for the
// dialog's keys to work.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR template_name_arg, HWND owner, DLGPROC proc,
                       LPARAM param) {
    return create_from_bytes(instance, template_bytes(instance, template_name_arg), owner, proc,
                             param, false, template_name(template_name_arg));
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param) {
    if (!tmpl) return HWND();
    return create_from_bytes(instance, indirect_bytes(tmpl), owner, proc, param, false,
                             zw::resource_name_at(tmpl, RT_DIALOG));
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR template_name_arg, HWND owner, DLGPROC proc,
                       LPARAM param) {
    HWND top_owner = modal_owner(owner);
    HWND dlg = create_from_bytes(instance, template_bytes(instance, template_name_arg), top_owner,
                                 proc, param, true, template_name(template_name_arg));
    // A dialog destroyed during WM_INITDIALOG also ends up here. One that merely called EndDialog
    // there still exists, and run_modal returns its result without entering the loop.
    if (!dlg) return -1;
    return run_modal(dlg, top_owner);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param) {
    if (!tmpl) return -1;
    HWND top_owner = modal_owner(owner);
    // A template a library found among its resources keeps its name ("#145"),
    // for scripted answers and the log.
    HWND dlg = create_from_bytes(instance, indirect_bytes(tmpl), top_owner, proc, param, true,
                                 zw::resource_name_at(tmpl, RT_DIALOG));
    if (!dlg) return -1;
    return run_modal(dlg, top_owner);
}

// The horizontal unit is in the low word: 8 by 16 gives 0x00100008. These are the system font's
// units, which don't fit a dialog with a font of its own.
LONG GetDialogBaseUnits() {
    BaseUnits u = system_base_units();
    return MAKELONG(u.x, u.y);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    Window* w = checked_window(dialog);
    if (!w || !rect) return FALSE;
    BaseUnits u = system_base_units();
    // base_x stays 0 until create_dialog fills it in, so other windows are measured in system
    // units.
    if (w->dialog && w->dialog->base_x) u = {w->dialog->base_x, w->dialog->base_y};
    *rect = map_dialog_rect(*rect, u);
    return TRUE;
}
