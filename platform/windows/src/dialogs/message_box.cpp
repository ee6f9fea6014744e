// MessageBox as a real dialog: icon, text and buttons laid out as the
// classic style does, installed as the core's message-box sink.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "dialogs.h"
#include "display_backend.h"
#include "messaging.h"
#include "screen_metrics.h"
#include "test_hooks.h"
#include "thread_state.h"
#include "win/core.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/message_box_sink.h"
#include "zw/ui_script.h"
#include "system_fonts.h"

namespace zw::win {

namespace {

constexpr int kIconId = 0xFFFF; // the icon's control (as on the target system, id -1)
constexpr int kTextId = 0xFFFF - 1;

struct ButtonDef {
    int id;
    const char* english;
    const char* french;
};

// The accented letter is one byte, and its literal is split because the "e" after it would
// otherwise be read as another hex digit of the escape.
constexpr ButtonDef kButtons[] = {
    {IDOK, "OK", "OK"},
    {IDCANCEL, "Cancel", "Annuler"},
    {IDABORT, "&Abort", "&Abandonner"},
    {IDRETRY, "&Retry",
     "&R\xE9"
     "essayer"},
    {IDIGNORE, "&Ignore", "&Ignorer"},
    {IDYES, "&Yes", "&Oui"},
    {IDNO, "&No", "&Non"},
};

// The order matters twice: the buttons are laid out from left to right in it, and the
// default-button flag is an index into it. A type not listed gets a lone OK.
std::vector<int> buttons_for(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

// Only the primary language counts, so every regional variant of French gets the French labels and
// any other language the English ones.
const char* button_text(int id) {
    bool french = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_FRENCH;
    for (const ButtonDef& b : kButtons)
        if (b.id == id) return french ? b.french : b.english;
    return "";
}

// A null result means no icon, and build_box then leaves out the icon's column as well as its
// control.
LPCSTR icon_for(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// Lives on the stack of DialogSink::show, which stays there until run_modal returns; the window
// holds only a pointer to it.
struct BoxState {
    UINT type = 0;
    bool has_cancel = false;
};

// The state arrives as the lParam of WM_INITDIALOG and is kept in DWL_USER, from where later
// messages read it back.
INT_PTR box_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtr(dlg, DWL_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // A command that comes before WM_INITDIALOG has stored the state is left unhandled.
        if (!state) return FALSE;
        // In a Yes/No box, for example, Esc arrives as IDCANCEL and is swallowed, so the box stays
        // up; in an OK box it ends the dialog with IDOK.
        if (id == IDCANCEL && !state->has_cancel) {
            // Esc or the close box: only a lone OK button answers them.
            if ((state->type & MB_TYPEMASK) == MB_OK) EndDialog(dlg, IDOK);
            return TRUE;
        }
        // The id of the pressed button is itself the result. Ids that match no control are
        // swallowed, and IDCANCEL gets this far only when the box has a Cancel button.
        if (GetDlgItem(dlg, id) || id == IDCANCEL) EndDialog(dlg, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Made on the first call and kept, so that the measuring, the dialog data and the controls of each
// box use the same font.
HFONT message_font() {
    static HFONT f = zw::win::make_system_ui_font(FW_NORMAL, DEFAULT_CHARSET);
    return f;
}

// Builds the box window and its controls; hidden until the loop shows it.
HWND build_box(const zw::MessageBoxRequest& req, BoxState& state) {
    std::vector<int> ids = buttons_for(req.flags);
    state.type = req.flags;
    state.has_cancel = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end();
    LPCSTR icon_name = icon_for(req.flags);
    HICON icon = icon_name ? LoadIcon(HINSTANCE(), icon_name) : HICON();

    // Text size, wrapped at about three fifths of the screen.
    HDC dc = GetDC(HWND());
    HGDIOBJ old = SelectObject(dc, message_font());
    // The width is only a limit: DT_CALCRECT shrinks the rectangle to the text. On a screen 1024
    // wide, lines wrap at 614.
    RECT text{0, 0, screen_width() * 3 / 5, 0};
    DrawText(dc, req.text.c_str(), -1, &text,
             DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);

    constexpr int margin = 11, button_w = 75, button_h = 23, gap = 6;
    int icon_size = icon ? 32 : 0;
    // An empty text still takes the height of one line.
    int text_w = text.right - text.left,
        text_h = std::max<int>(text.bottom - text.top, tm.tmHeight);
    int content_w = (icon ? icon_size + margin : 0) + text_w;
    int buttons_w =
        static_cast<int>(ids.size()) * button_w + (static_cast<int>(ids.size()) - 1) * gap;
    // With an icon, a text of 100 by 13 and Yes/No, the content is 32 + 11 + 100 = 143 wide and
    // the buttons 2 * 75 + 6 = 156, so the client area is 156 + 22 = 178 wide and 11 + 32 + 11 +
    // 23 + 11 = 88 high.
    int client_w = std::max(content_w, buttons_w) + 2 * margin;
    int content_h = std::max(icon_size, text_h);
    int client_h = margin + content_h + margin + button_h + margin;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD ex_style = WS_EX_DLGMODALFRAME;
    if (req.flags & (MB_SYSTEMMODAL | MB_TOPMOST)) ex_style |= WS_EX_TOPMOST;
    // The layout is in client coordinates; the frame and caption are added around it, which moves
    // left and top below zero, so the window's size is taken from the differences.
    RECT frame{0, 0, client_w, client_h};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = (screen_width() - width) / 2, y = (screen_height() - height) / 2;
    HWND box = CreateWindowEx(ex_style, "#32770", req.caption.c_str(), style, x, y, width, height,
                              req.owner, HMENU(), HINSTANCE(), nullptr);
    if (!box) return HWND();
    Window* w = find_window(box);
    DialogData& d = dialog_data(w);
    d.proc = box_proc;
    d.modal = true;
    d.font = message_font();
    d.name = "MessageBox";
    // Without a Cancel button the close box only works for a lone OK.
    if (!state.has_cancel && (req.flags & MB_TYPEMASK) != MB_OK)
        EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    int text_x = margin + (icon ? icon_size + margin : 0);
    // Centres a text lower than the icon beside it: 13 against 32 starts at 11 + 19 / 2 = 20. A
    // taller text starts at the margin.
    int text_y = margin + (content_h - text_h) / 2;
    // The texts and buttons are the controls library's "Static" and "Button":
    // a box that cannot have them all is not shown at all.
    auto fail = [box] {
        // The error is read first and set again last, since the calls between may change it.
        // Destroying the box takes the controls already made with it.
        DWORD error = GetLastError();
        DestroyWindow(box);
        OutputDebugString("MessageBox: the box's controls cannot be created (is the controls "
                          "library linked?)\n");
        SetLastError(error);
        return HWND();
    };
    if (icon) {
        HWND ic = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin,
                                 32, 32, box, HMENU(kIconId), HINSTANCE(), nullptr);
        if (!ic) return fail();
        SendMessage(ic, STM_SETICON, static_cast<WPARAM>(icon.value), 0);
    }
    HWND label =
        CreateWindowEx(0, "Static", req.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                       text_x, text_y, text_w, text_h, box, HMENU(kTextId), HINSTANCE(), nullptr);
    if (!label) return fail();
    SendMessage(label, WM_SETFONT, static_cast<WPARAM>(message_font().value), FALSE);
    // The flag's bits give a zero-based index. The third button asked for in a Yes/No box gives 2,
    // which is past the end, so Yes becomes the default.
    int default_index = static_cast<int>((req.flags & MB_DEFMASK) >> 8);
    if (default_index >= static_cast<int>(ids.size())) default_index = 0;
    int bx = (client_w - buttons_w) / 2, by = client_h - margin - button_h;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // WS_GROUP on the first button alone puts all of them in one group for the arrow keys.
        DWORD bstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                       (static_cast<int>(i) == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                       (i == 0 ? WS_GROUP : 0);
        HWND b =
            CreateWindowEx(0, "Button", button_text(ids[i]), bstyle, bx, by, button_w, button_h,
                           box, HMENU(static_cast<std::uint32_t>(ids[i])), HINSTANCE(), nullptr);
        if (!b) return fail();
        SendMessage(b, WM_SETFONT, static_cast<WPARAM>(message_font().value), FALSE);
        bx += button_w + gap;
    }
    // The box is made with CreateWindowEx and not from a template, so WM_INITDIALOG is sent by
    // hand, once all controls exist.
    send(w, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&state));
    HWND def = GetDlgItem(box, ids[static_cast<std::size_t>(default_index)]);
    SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(ids[static_cast<std::size_t>(default_index)]),
                0);
    // The box is still hidden, so its default button is noted as the saved focus and not focused
    // here.
    dialog_data(w).saved_focus = def;
    return box;
}

// MB_TASKMODAL without an owner: every top-level window of the thread is
// disabled while the box is up.
std::vector<HWND> disable_thread_windows(HWND except) {
    std::vector<HWND> disabled;
    // Walks a copy of the list, as EnableWindow can run window procedures that change the
    // desktop's children.
    for (Window* c : std::vector<Window*>(desktop()->children)) {
        // Windows already disabled are left out of the result, so the caller does not enable them
        // afterwards.
        if (c->handle == except || c->thread_id != current_thread_id() || !c->enabled()) continue;
        EnableWindow(c->handle, FALSE);
        disabled.push_back(c->handle);
    }
    return disabled;
}

class DialogSink final : public zw::MessageBoxSink {
  public:
    // The box is built hidden, shown, and then offered to the test's callback, to a queued answer
    // and, on the headless display, to its default button, in that order. All of this precedes
    // run_modal, so the dialog may already have ended when the loop gets it. Returns 0 when the
    // box cannot be built.
    int show(const zw::MessageBoxRequest& req) override {
        BoxState state;
        zw::MessageBoxRequest r = req;
        // An owner that is no longer a window counts as none, which also lets MB_TASKMODAL take
        // effect below. A child window is replaced by its top-level ancestor.
        if (r.owner && !IsWindow(r.owner)) r.owner = HWND();
        if (r.owner) r.owner = GetAncestor(r.owner, GA_ROOT);
        if (UINT sound = req.flags & MB_ICONMASK) MessageBeep(sound);
        HWND box = build_box(r, state);
        if (!box) return 0;
        std::vector<HWND> disabled;
        if ((req.flags & MB_TASKMODAL) && !r.owner) disabled = disable_thread_windows(box);
        ShowWindow(box, SW_SHOWNORMAL);
        UpdateWindow(box);
        if (notify_dialog_shown(box)) {
            // The test's callback answers.
        } else if (auto answer = zw::ui::take_answer(zw::ui::Kind::MessageBox, "MessageBox",
                                                     req.caption, req.text)) {
            apply_scripted_answer(box, *answer);
        } else if (std::string(display::backend().name()) == "headless") {
            // Nobody can answer a headless box: it takes its default button.
            int def = zw::default_message_box_answer(req.flags);
            SendMessage(box, WM_COMMAND, MAKEWPARAM(def, BN_CLICKED),
                        static_cast<LPARAM>(GetDlgItem(box, def).value));
        }
        INT_PTR result = run_modal(box, r.owner, MSGF_MESSAGEBOX);
        // A window may have been destroyed while the box was up, so each handle is checked again.
        for (HWND h : disabled)
            if (IsWindow(h)) EnableWindow(h, TRUE);
        return static_cast<int>(result);
    }
    // Nothing is left to do here: show() has already called MessageBeep for the icon.
    void beep(UINT) override {}
};

} // namespace

namespace {
// The library installs its dialog as soon as it is loaded.
const bool g_installed_at_load = (install_message_box_dialog(), true);
} // namespace

// The static's initializer runs once, so calls after the one made at load change nothing.
void install_message_box_dialog() {
    static bool installed = [] {
        zw::set_message_box_sink(std::make_shared<DialogSink>());
        return true;
    }();
    (void)installed;
}

} // namespace zw::win
