/*
 * Runs the small tool window in which a model, a length and a diameter are chosen for the next
 * implant. ShowImplantWindow creates it beside the palette; WM_CREATE builds the three lists and
 * posts a selection change, which makes FillImplantSizes fill the size lists from the chosen
 * model's limits. SelectedModelKey and ReadImplantSizes read the choice back out of the lists,
 * which are its only store. The loaded models live as long as the window: they are freed in
 * WM_DESTROY, which also clears g_window.
 */
#include "implant_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "annotation_blocks.h"
#include "annotation_tools.h"
#include "imaging_windows_ids.h"
#include "implant_models.h"
#include "message_boxes.h"
#include "pane_tools.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"

namespace {

using namespace implant_item;

HWND g_window{};
ATOM g_class{};

// A damaged model file could ask for millions of sizes: the lists stop here.
constexpr int kMostSizes = 1000;

constexpr int kTextureDialog = 40;

// Posted after creation when model files were left out.
constexpr UINT kReportDamagedModels = WM_USER + 1;

// The files already reported in this run: each is named once.
std::vector<std::string> g_reported;

void report_damaged_models(HWND window) {
    std::string names;
    for (const std::string& name : DamagedImplantModelFiles()) {
        if (std::find(g_reported.begin(), g_reported.end(), name) != g_reported.end()) continue;
        // Names are noted before the message is shown, so reopening the window does not report
        // them again.
        g_reported.push_back(name);
        names += (names.empty() ? "" : ", ") + name;
    }
    if (names.empty()) return;
    const std::string text = FormatWithText(LanguageString(IDS_IMPLANT_MODELS_DAMAGED, 255), names);
    if (text.empty()) return;
    MessageBox(window, text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

HWND make_combo(HWND window, int id, int x, int y, int width, int height, DWORD style) {
    HWND combo = CreateWindowEx(0, "COMBOBOX", "", style, x, y, width, height, window,
                                HMENU(static_cast<std::uint32_t>(id)), Modules.program, nullptr);
    return combo;
}

// Values are in tenths of a millimetre: 35 is listed as "3.5 mm". The counter is wider than int so
// that adding the step cannot overflow near the upper limit. The list stays empty when from is
// above to.
void fill_sizes(HWND combo, int from, int to, int step) {
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    int listed = 0;
    for (long long v = from; v <= to && listed < kMostSizes; v += step, ++listed) {
        char text[32];
        std::snprintf(text, sizeof text, "%d.%d mm", int(v / 10), int(v % 10));
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text));
    }
}

// Keeps the position in the list, not the size that stood there; a list with no selection before
// (-1) gets the middle entry.
void select_again(HWND combo, LRESULT previous, int middle) {
    SendMessage(combo, CB_SETCURSEL, WPARAM(previous >= 0 ? previous : middle), 0);
}

// Reading stops at the first character that is not a digit: "12.5 mm" gives 12, and text without a
// number gives 0.
int leading_int(const char* text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

std::string selected_text(int id) {
    HWND combo = g_window ? GetDlgItem(g_window, id) : HWND();
    if (!combo) return {};
    const LRESULT sel = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (sel < 0) return {};
    char text[64] = "";
    SendMessage(combo, CB_GETLBTEXT, WPARAM(sel), LPARAM(text));
    return text;
}

} // namespace

HWND ImplantWindow() {
    return g_window;
}

int IsImplantWindowOpen() {
    return g_window && IsWindow(g_window) ? 1 : 0;
}

void ShowImplantWindow(HWND palette) {
    CloseImplantWindow();
    // The class is registered at the first opening only and kept for later ones.
    if (!g_class) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ImplantWindowProc;
        wc.hInstance = Modules.program;
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.lpszClassName = kImplantWindowClass;
        g_class = RegisterClass(&wc);
    }
    std::string title = LanguageString(IDS_IMPLANT_WINDOW_TITLE, 63);
    if (title.empty()) title = "Implants";
    RECT at{};
    GetWindowRect(palette, &at);
    // Sizes are counted in system font characters: with a base of 8 x 16 the window is 200 x 96
    // pixels.
    const LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(units), by = HIWORD(units);
    g_window = CreateWindowEx(WS_EX_TOOLWINDOW, kImplantWindowClass, title.c_str(),
                              WS_POPUPWINDOW | WS_DLGFRAME | WS_VISIBLE, at.right, at.top, 25 * bx, 6 * by,
                              palette, HMENU(), Modules.program, nullptr);
}

void CloseImplantWindow() {
    // DestroyWindow runs WM_DESTROY before it returns, which already clears g_window; the line
    // after it covers a handle whose window is gone.
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    g_window = HWND();
}

LRESULT CALLBACK ImplantWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // WM_CREATE arrives before CreateWindowEx returns, so the handle is set here for anything
        // that needs it during creation.
        g_window = window;
        CreateImplantCombos(window);
        return 0;
    case WM_COMMAND:
        FillImplantSizes(window, wParam);
        return 0;
    case WM_ERASEBKGND:
        FillDlgWithTexture(window, HDC(wParam), kTextureDialog);
        // Nonzero tells Windows that the background is already painted.
        return 1;
    case kReportDamagedModels:
        report_damaged_models(window);
        return 0;
    case WM_RBUTTONDOWN:
        PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        FreeImplantModels();
        // Unchecks the palette's button however the window was closed, so the palette does not
        // show the tool as still open.
        if (HWND owner = GetWindow(window, GW_OWNER)) CheckDlgButton(owner, annotation_item::kImplants, BST_UNCHECKED);
        EndDlgTexture(window);
        // Clears the handle only if it is this window's, so another window's handle would survive.
        if (g_window == window) g_window = HWND();
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void CreateImplantCombos(HWND window) {
    const LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(units), by = HIWORD(units);
    // For a drop-down list the height given at creation includes the opened list, hence the 16
    // lines below.
    const DWORD sizes = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_DISABLENOSCROLL;
    // Only the models are sorted, and a position in that order serves as the model key, so another
    // order or extra entries would select other models. The sizes must stay unsorted: as text,
    // "10.0 mm" would come before "9.0 mm".
    HWND models = make_combo(window, kModels, 2 * bx, bx, 20 * bx, 16 * by, sizes | CBS_SORT);
    HWND lengths = make_combo(window, kLengths, 2 * bx, by * 5 / 2, 9 * bx, 16 * by, sizes);
    HWND diameters = make_combo(window, kDiameters, 13 * bx, by * 5 / 2, 9 * bx, 16 * by, sizes);
    const WPARAM font = WPARAM(SharedFontHandle(kDialogFont).value);
    for (HWND combo : {models, lengths, diameters}) {
        if (!combo) continue;
        // An index of -1 sets the height of the closed field rather than that of the list's items.
        SendMessage(combo, CB_SETITEMHEIGHT, WPARAM(-1), by * 4 / 3);
        SendMessage(combo, WM_SETFONT, font, 0);
    }
    if (LoadImplantModels()) {
        for (int i = 0; i < ImplantModelCount(); ++i) {
            annotation::LockedBlock block(ImplantModelAt(i));
            if (!block || block.size() < sizeof(ImplantModelHead)) continue;
            ImplantModelHead head;
            std::memcpy(&head, block.data(), sizeof head);
            // The name may fill its whole field, so the end is forced before it is used as text.
            head.name[sizeof head.name - 1] = '\0';
            SendMessage(models, CB_ADDSTRING, 0, LPARAM(head.name));
        }
    }
    SendMessage(models, CB_SETCURSEL, 0, 0);
    // Posted rather than called, so the message box waits until the window has been created.
    if (!DamagedImplantModelFiles().empty()) PostMessage(window, kReportDamagedModels, 0, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the first filling of the size lists has to be asked
    // for by hand.
    PostMessage(window, WM_COMMAND, MAKEWPARAM(kModels, CBN_SELCHANGE), LPARAM(models));
}

void FillImplantSizes(HWND window, WPARAM wParam) {
    // The window procedure passes on every WM_COMMAND; all but a new model choice end here.
    if (LOWORD(wParam) != kModels || HIWORD(wParam) != CBN_SELCHANGE) return;
    HWND models = GetDlgItem(window, kModels), lengths = GetDlgItem(window, kLengths),
         diameters = GetDlgItem(window, kDiameters);
    const LRESULT model = SendMessage(models, CB_GETCURSEL, 0, 0);
    // The old positions are read before fill_sizes empties the lists, which would lose them.
    const LRESULT length = SendMessage(lengths, CB_GETCURSEL, 0, 0);
    const LRESULT diameter = SendMessage(diameters, CB_GETCURSEL, 0, 0);
    if (model < 0) return;
    annotation::LockedBlock block(FindImplantModel(int(model)));
    if (!block || block.size() < sizeof(ImplantModelHead)) return;
    ImplantModelHead head;
    std::memcpy(&head, block.data(), sizeof head);
    // Lengths go up by a whole millimetre, diameters by a tenth.
    fill_sizes(lengths, head.height_min, head.height_max, 10);
    fill_sizes(diameters, head.diameter_min, head.diameter_max, 1);
    // The 20 is the step of 10 times two for the middle: 80 to 160 gives entry 4, "12.0 mm". The
    // 64-bit difference cannot overflow on extreme limits.
    select_again(lengths, length, int((std::int64_t(head.height_max) - head.height_min) / 20));
    select_again(diameters, diameter, int((std::int64_t(head.diameter_max) - head.diameter_min) / 2));
}

// 0 stands for the first model as well as for no window or no choice. PlaceImplant therefore calls
// ReadImplantSizes first, which fails when nothing is selected.
int SelectedModelKey() {
    if (!IsImplantWindowOpen()) return 0;
    const LRESULT sel = SendDlgItemMessage(g_window, kModels, CB_GETCURSEL, 0, 0);
    return sel < 0 ? 0 : int(sel);
}

int ReadImplantSizes(int* length, int* diameter) {
    const std::string l = selected_text(kLengths), d = selected_text(kDiameters);
    *length = l.empty() ? 0 : leading_int(l.c_str()) * 10;
    *diameter = 0;
    if (!d.empty()) {
        *diameter = leading_int(d.c_str()) * 10;
        // The digit after the point is added as tenths: "4.5 mm" gives 4 * 10 + 5 = 45.
        if (const char* dot = std::strchr(d.c_str(), '.')) *diameter += leading_int(dot + 1);
    }
    return *length && *diameter ? 1 : 0;
}
