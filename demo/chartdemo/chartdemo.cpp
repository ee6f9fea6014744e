// The dental chart in a window: the 32 teeth with a few conditions drawn by
// the chart library, and a click naming the tooth, crown face or root under
// it in the caption.
//
//   chartdemo [--test-font] [--realistic] [--click <x> <y>]... [--dump <png>]
//             [--result <file>] [--report] [--quit-on-click]
//
// --realistic draws the teeth as pictures set into the gums, the selected
// tooth outlined in the marked tooth's green.
// --click clicks at a point of the client area (headless, after the first
// painting); --dump writes the window as a PNG, then ends. --result writes
// what the last click found as "<tooth>/<face bit>/<root bit>" ("0/0/0" for
// no tooth). --report prints where the middle of tooth 36's biting face is
// on the screen ("tooth <x> <y>"); --quit-on-click ends after the first
// click (exit code 0).
#include <cstdio>
#include <string>
#include <vector>

#include "dentchart/chart_library.h"
#include "win/core.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace {

using namespace dentchart;

constexpr const char* kClassName = "ChartDemo";
constexpr const char* kTitle = "chartdemo";
constexpr int kClientWidth = 589, kClientHeight = 321;

// The library's calls, bound by ordinal.
struct ChartCalls {
    ChartGetDCProc get_dc;
    ChartSetDCMappingProc set_mapping;
    ChartDrawBackgroundProc background;
    ChartDrawToothStateProc draw_state;
    ChartDrawToothStateProc draw_realistic;
    ChartDrawToothCellProc draw_cell;
    ChartToothHitTestProc tooth_hit;
    ChartPartHitTestProc face_hit, root_hit;
    ChartInvalidateToothProc invalidate;
    ChartGetToothRectProc tooth_rect;

    bool bind() {
        HMODULE m = GetModuleHandle("DENTCHART.DLL");
        if (!m) return false;
        auto at = [&](int ordinal) { return GetProcAddress(m, MAKEINTRESOURCE(ordinal)); };
        get_dc = reinterpret_cast<ChartGetDCProc>(at(kOrdinalGetDC));
        set_mapping = reinterpret_cast<ChartSetDCMappingProc>(at(kOrdinalSetDCMapping));
        background = reinterpret_cast<ChartDrawBackgroundProc>(at(kOrdinalDrawBackground));
        draw_state = reinterpret_cast<ChartDrawToothStateProc>(at(kOrdinalDrawToothState));
        draw_realistic = reinterpret_cast<ChartDrawToothStateProc>(at(kOrdinalDrawToothStateRealistic));
        draw_cell = reinterpret_cast<ChartDrawToothCellProc>(at(kOrdinalDrawToothCell));
        tooth_hit = reinterpret_cast<ChartToothHitTestProc>(at(kOrdinalToothHitTest));
        face_hit = reinterpret_cast<ChartPartHitTestProc>(at(kOrdinalFaceHitTest));
        root_hit = reinterpret_cast<ChartPartHitTestProc>(at(kOrdinalRootHitTest));
        invalidate = reinterpret_cast<ChartInvalidateToothProc>(at(kOrdinalInvalidateTooth));
        tooth_rect = reinterpret_cast<ChartGetToothRectProc>(at(kOrdinalGetToothRect));
        return get_dc && set_mapping && background && draw_state && draw_realistic && draw_cell && tooth_hit && face_hit && root_hit &&
               invalidate && tooth_rect;
    }
};
ChartCalls g_chart;

// One element of a tooth's condition.
struct Element {
    int number;  // two-digit tooth number
    int state;
    int detail;
    COLORREF colour;
    DWORD packed = 0x0003;  // both views, no tilt
};

constexpr COLORREF kToothColour = RGB(250, 248, 236);
constexpr COLORREF kRed = RGB(200, 30, 30);
constexpr COLORREF kGold = RGB(222, 184, 64);
constexpr COLORREF kMetal = RGB(150, 150, 160);
constexpr COLORREF kBlue = RGB(40, 80, 200);

const std::vector<Element>& conditions() {
    static const std::vector<Element> list = {
        {11, 7, 0x11, kRed},       {16, 10, 0, kGold},       {14, 20, 0x90, kBlue},   {15, 6, 0x80, kRed},
        {22, 15, 0, kGold},        {24, 12, 0, kMetal},      {26, 17, 0, kMetal},     {33, 9, 0x08, kBlue},
        {34, 13, 0, kMetal},       {36, 6, 0x780, kRed},     {37, 19, 0x180, kMetal}, {45, 14, 0x80, kRed},
        {47, 8, 0x10, kBlue},      {43, 16, 0, kToothColour}, {25, 7, 0x2C, kRed},    {35, 7, 0x30, kRed},
    };
    return list;
}

// Teeth drawn otherwise than as a plain tooth.
DWORD tooth_packed(int number) {
    if (number == 21) return 0x1103;  // leaning
    if (number == 32) return 0x0203;  // displaced
    return 0x0003;
}

struct DemoState {
    int selected = 0;  // tooth number, 0 = none
    int face = 0, root = 0;
    bool quit_on_click = false;
    bool realistic = false;
    std::string result_file;
};
DemoState g_demo;

void write_result() {
    if (g_demo.result_file.empty()) return;
    if (std::FILE* f = std::fopen(g_demo.result_file.c_str(), "w")) {
        std::fprintf(f, "%d/%d/%d\n", g_demo.selected, g_demo.face, g_demo.root);
        std::fclose(f);
    }
}

const char* face_name(int bit) {
    switch (bit) {
    case 0x01: return "m\xE9siale";
    case 0x02: return "linguale";
    case 0x04: return "distale";
    case 0x08: return "vestibulaire";
    case 0x10: return "occlusale";
    case 0x20: return "cervicale";
    default: return "";
    }
}

int root_number(int bit) {
    for (int i = 0; i < 4; ++i)
        if (bit == (0x80 << i)) return i + 1;
    return 0;
}

void update_caption(HWND window) {
    char text[128];
    if (!g_demo.selected)
        std::snprintf(text, sizeof text, "%s - aucune dent", kTitle);
    else if (g_demo.face)
        std::snprintf(text, sizeof text, "%s - dent %d, face %s", kTitle, g_demo.selected, face_name(g_demo.face));
    else if (g_demo.root)
        std::snprintf(text, sizeof text, "%s - dent %d, racine %d", kTitle, g_demo.selected, root_number(g_demo.root));
    else
        std::snprintf(text, sizeof text, "%s - dent %d", kTitle, g_demo.selected);
    SetWindowText(window, text);
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    g_chart.set_mapping(dc, &client);
    // The library's background is the gums picture above 8 bits per pixel;
    // the schematic chart keeps the button face.
    if (g_demo.realistic) {
        g_chart.background(dc, FALSE);
    } else {
        const RECT chart{0, 0, 587, 319};
        FillRect(dc, &chart, GetSysColorBrush(COLOR_BTNFACE));
    }
    const ChartDrawToothStateProc draw = g_demo.realistic ? g_chart.draw_realistic : g_chart.draw_state;
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(60, 60, 60));
    HPEN marked = CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            const int number = (q + 1) * 10 + t + 1;
            const bool selected = number == g_demo.selected;
            // The realistic chart shows the selected tooth in the gums,
            // outlined in green; the schematic one on its selected cell.
            if (selected && !g_demo.realistic) g_chart.draw_cell(dc, q, t, TRUE);
            bool absent = false;
            for (const Element& e : conditions()) absent |= e.number == number && e.state == 2;
            if (selected && g_demo.realistic) SelectObject(dc, marked);
            if (!absent) draw(dc, q, t, 0, 0, kToothColour, tooth_packed(number), selected);
            SelectObject(dc, pen);
            for (const Element& e : conditions())
                if (e.number == number) draw(dc, q, t, e.state, e.detail, e.colour, e.packed, selected);
        }
    // Tooth 46 is missing: its place cleared and the empty socket drawn.
    draw(dc, 3, 5, 2, 0, kToothColour, 0x0003, g_demo.selected == 46);
    SelectObject(dc, old_pen);
    DeleteObject(marked);
    DeleteObject(pen);
    EndPaint(window, &ps);
}

void invalidate_number(HWND window, int number) {
    if (number) g_chart.invalidate(window, number / 10 - 1, number % 10 - 1);
}

void on_click(HWND window, int x, int y) {
    int found = 0, face = 0, root = 0;
    for (int q = 0; q < 4 && !found; ++q)
        for (int t = 0; t < 8 && !found; ++t)
            if (g_chart.tooth_hit(window, q, t, x, y)) {
                found = (q + 1) * 10 + t + 1;
                HDC dc = g_chart.get_dc(window);
                POINT p{x, y};
                DPtoLP(dc, &p, 1);
                ReleaseDC(window, dc);
                face = g_chart.face_hit(q, t, p.x, p.y);
                root = g_chart.root_hit(q, t, p.x, p.y);
            }
    invalidate_number(window, g_demo.selected);
    g_demo.selected = found;
    g_demo.face = face;
    g_demo.root = root;
    invalidate_number(window, found);
    update_caption(window);
    write_result();
    if (g_demo.quit_on_click) PostQuitMessage(0);
}

LRESULT CALLBACK chart_window(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_LBUTTONDOWN:
        on_click(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = line.find(' ', at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return words;
}

// Where the middle of tooth 36's biting face is, in screen coordinates.
POINT report_point(HWND window) {
    RECT r;
    g_chart.tooth_rect(2, 5, &r);
    POINT p{(r.left + r.right) / 2, r.top + 23};
    HDC dc = g_chart.get_dc(window);
    LPtoDP(dc, &p, 1);
    ReleaseDC(window, dc);
    ClientToScreen(window, &p);
    return p;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
    const std::vector<std::string> words = words_of(command_line ? command_line : "");
    std::string dump;
    std::vector<POINT> clicks;
    bool report = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool has_next = i + 1 < words.size();
        if (w == "--test-font") zw::gdi::use_test_font(true);
        else if (w == "--report") report = true;
        else if (w == "--realistic") g_demo.realistic = true;
        else if (w == "--quit-on-click") g_demo.quit_on_click = true;
        else if (w == "--dump" && has_next) dump = words[++i];
        else if (w == "--result" && has_next) g_demo.result_file = words[++i];
        else if (w == "--click" && i + 2 < words.size()) {
            clicks.push_back({std::stoi(words[i + 1]), std::stoi(words[i + 2])});
            i += 2;
        }
    }
    if (!g_chart.bind()) return 1;

    WNDCLASS wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = chart_window;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!RegisterClass(&wc)) return 1;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindow(kClassName, kTitle, style, 20, 20, frame.right - frame.left,
                               frame.bottom - frame.top, HWND(), HMENU(), instance, nullptr);
    if (!window) return 1;
    update_caption(window);
    ShowWindow(window, show ? show : SW_SHOWNORMAL);
    UpdateWindow(window);
    if (report) {
        const POINT p = report_point(window);
        std::printf("tooth %ld %ld\n", static_cast<long>(p.x), static_cast<long>(p.y));
        std::fflush(stdout);
    }
    if (!clicks.empty() || !dump.empty()) {
        zw::test::pump();
        for (POINT c : clicks) {
            ClientToScreen(window, &c);
            zw::test::click(c.x, c.y);
            zw::test::pump();
        }
        if (!dump.empty()) return zw::test::dump_window(window, dump) ? 0 : 1;
        return 0;
    }
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
