/*
 * Edits the card's settings in a modal dialog and draws the switch positions that match the chosen
 * port and memory address. Port and memory values are computed from combo box indexes, so the
 * loops in fill, the arguments of select and the formulas in save and paint must change together.
 * A new choice in either box repaints both diagrams before anything is stored. OK writes the
 * settings, while the show-sensor box is written as soon as it is clicked.
 */
#include "vix_config_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "devkit/floating_window.h"
#include "vix_ids.h"
#include "vix_settings.h"
#include "visualixlink.h"
#include "win/combo_box.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

namespace visualixlink {
namespace {

// A COLORREF keeps blue in its high byte, so this is blue 255, green 128, red 0.
constexpr COLORREF kDiagramColour = 0xFF8000;

void add(HWND dialog, int id, const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Selects the entry equal to `value`; none when there is none.
void select(HWND dialog, int id, int first, int step, int count, int value) {
    // For the port list (first 0x200, step 8, count 64) 0x300 gives index 32; 0x304 falls between
    // two entries and keeps -1, which clears the selection.
    int index = -1;
    if (value >= first && (value - first) % step == 0 && (value - first) / step < count)
        index = (value - first) / step;
    SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int selection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

// Parses the entry's text, so it suits only the decimal lists; the port and memory entries are
// hexadecimal. Returns 0 when nothing is selected.
int selected_number(HWND dialog, int id) {
    const int index = selection(dialog, id);
    if (index < 0) return 0;
    // CB_GETLBTEXT takes no buffer size, so this must hold the longest entry; add produces at most
    // 15 characters.
    char text[32] = {};
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return std::atoi(text);
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void fill(HWND dialog) {
    const VixSettings s = ReadVixSettings();
    if (HWND test = GetDlgItem(dialog, IDC_VIX_TEST)) DestroyWindow(test);
    // Index arithmetic elsewhere relies on the entries keeping this order. The range gives 64
    // ports, matching the count passed to select.
    for (int port = 0x200; port <= 0x3F8; port += 8) add(dialog, IDC_VIX_PORT, "%X", port);
    // The value is the high byte of the segment: 192 is shown as C000 and 239 as EF00, 48 entries
    // in all.
    for (int mem = 192; mem <= 239; ++mem) add(dialog, IDC_VIX_MEMORY, "%X00", mem);
    for (int irq = 10; irq <= 15; ++irq) add(dialog, IDC_VIX_IRQ, "%d", irq);
    for (int ms = 100; ms <= 900; ms += 100) add(dialog, IDC_VIX_INTEGRATION, "%d", ms);
    select(dialog, IDC_VIX_PORT, 0x200, 8, 64, s.portbase);
    select(dialog, IDC_VIX_MEMORY, 192, 1, 48, s.membase);
    select(dialog, IDC_VIX_IRQ, 10, 1, 6, s.irq);
    select(dialog, IDC_VIX_INTEGRATION, 100, 100, 9, s.integration_time);
    CheckDlgButton(dialog, IDC_VIX_FILTERS, s.filters ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_VIX_SHOW_SENSOR, s.show_sensor ? BST_CHECKED : BST_UNCHECKED);
    if (CardVersionWord() == 52) ShowWindow(GetDlgItem(dialog, IDC_VIX_IRQ), SW_HIDE);
}

void save(HWND dialog) {
    // Starting from the stored settings keeps the fields that have no control here, such as
    // sensor.
    VixSettings s = ReadVixSettings();
    // The inverse of select: index 32 gives 512 + 256 = 768, which is 0x300.
    s.portbase = 512 + 8 * selection(dialog, IDC_VIX_PORT);
    s.membase = 192 + selection(dialog, IDC_VIX_MEMORY);
    s.irq = selected_number(dialog, IDC_VIX_IRQ);
    s.integration_time = selected_number(dialog, IDC_VIX_INTEGRATION);
    s.filters = checked(dialog, IDC_VIX_FILTERS) ? 1 : 0;
    s.show_sensor = checked(dialog, IDC_VIX_SHOW_SENSOR) ? 1 : 0;
    WriteVixSettings(s);
}

// GetWindowRect answers in screen coordinates, while painting and InvalidateRect need the dialog's
// client coordinates, so both corners are converted.
RECT item_rect(HWND dialog, int id) {
    RECT r{};
    HWND item = GetDlgItem(dialog, id);
    GetWindowRect(item, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return {a.x, a.y, b.x, b.y};
}

// A diagram: its name, six switches labelled "6" to "1" from the left, and
// "on" at the top of both ends; a set bit pushes the switch's knob up.
void paint_diagram(HDC dc, const RECT& r, const char* name, bool (*on)(int, int), int value) {
    HBRUSH fill_brush = CreateSolidBrush(kDiagramColour);
    FillRect(dc, &r, fill_brush);
    DeleteObject(fill_brush);
    devkit::DrawRaisedFrame(dc, r);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Eight slots: six for the switches and one at each end for "on". With a width of 160 a slot
    // is 20 wide, so switch 6 starts 20 from the left edge and switch 1 starts at 120.
    const int slot = w / 8;
    TextOut(dc, r.left + 3, r.top + 2, name, static_cast<int>(std::char_traits<char>::length(name)));
    TextOut(dc, r.left + 3, r.top + h / 2 - 6, "on", 2);
    TextOut(dc, r.right - slot + 2, r.top + h / 2 - 6, "on", 2);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    for (int n = 6; n >= 1; --n) {
        const int left = r.left + slot * (7 - n);
        RECT body{left + 2, r.top + h / 3, left + slot - 2, r.bottom - h / 4};
        FillRect(dc, &body, white);
        const int half = (body.bottom - body.top) / 2;
        // The knob fills the upper half of the body when on and the lower half when off, inset by
        // one pixel so a white rim stays visible.
        RECT knob = on(value, n) ? RECT{body.left + 1, body.top + 1, body.right - 1, body.top + half}
                                 : RECT{body.left + 1, body.bottom - half, body.right - 1, body.bottom - 1};
        FillRect(dc, &knob, black);
        char label[2] = {static_cast<char>('0' + n), 0};
        TextOut(dc, left + slot / 2 - 3, r.bottom - h / 4, label, 1);
    }
    DeleteObject(white);
    DeleteObject(black);
}

void paint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessage(dialog, WM_GETFONT, 0, 0)));
    const VixSettings s = ReadVixSettings();
    // The current selection wins over the stored value, so the diagrams follow a choice not yet
    // saved. With no selection, as for a stored value missing from the list, the stored one is
    // drawn.
    const int mem_index = selection(dialog, IDC_VIX_MEMORY);
    const int port_index = selection(dialog, IDC_VIX_PORT);
    paint_diagram(dc, item_rect(dialog, IDC_VIX_S2), "S2", &MemorySwitchOn,
                  mem_index >= 0 ? 192 + mem_index : s.membase);
    paint_diagram(dc, item_rect(dialog, IDC_VIX_S1), "S1", &PortSwitchOn,
                  port_index >= 0 ? 512 + 8 * port_index : s.portbase);
    SelectObject(dc, old);
    EndPaint(dialog, &ps);
}

void repaint_diagrams(HWND dialog) {
    for (int id : {IDC_VIX_S1, IDC_VIX_S2}) {
        const RECT r = item_rect(dialog, id);
        InvalidateRect(dialog, &r, TRUE);
    }
}

} // namespace

// For 208 (0xD0) switch 5 tests bit 4 and is on, while switch 6 tests bit 5 and is off. Bits 6 and
// 7 are set throughout the list's range of 192 to 239, so they need no switch.
bool MemorySwitchOn(int membase, int n) {
    return (membase >> (n - 1)) & 1;
}

// The listed ports are multiples of 8 with bit 9 set, which leaves bits 3 to 8 for the six
// switches. For 0x300 only switch 6, bit 8, is on.
bool PortSwitchOn(int portbase, int n) {
    return (portbase >> (n + 2)) & 1;
}

INT_PTR CALLBACK VixConfigDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: fill(dialog); return TRUE;
    case WM_PAINT: paint(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            save(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_VIX_SHOW_SENSOR:
            // Stored at once, so Cancel does not undo it.
            WriteVixNumber("GXdriver", "ShowSensor", checked(dialog, IDC_VIX_SHOW_SENSOR) ? 1 : 0);
            return TRUE;
        case IDC_VIX_PORT:
        case IDC_VIX_MEMORY:
            // By the time CBN_SELCHANGE arrives the box already reports the new selection, which
            // paint reads.
            if (HIWORD(wparam) == CBN_SELCHANGE) repaint_diagrams(dialog);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// Gives 1 after OK and 0 after Cancel; a -1 from DialogBoxParam, when the dialog cannot be
// created, becomes 0xFFFFFFFF.
DWORD VixConfigDlg(HWND owner) {
    return static_cast<DWORD>(DialogBoxParam(ModuleInstance(), "VIXCONFDLG", owner, &VixConfigDlgProc, 0));
}

} // namespace visualixlink
