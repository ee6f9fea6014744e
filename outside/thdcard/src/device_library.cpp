// "thdcard.DLL": the card model as a device library of the port access
// (PORTS.INI), with a hidden window of class "ThdCardModel" that takes the
// control texts of thdcardctl ("sim expose ...") and gives its log as text.
#include <cstring>
#include <memory>

#include "card_model.h"
#include "simcontrol/sim_control.h"
#include "win/user.h"
#include "zw/module.h"

namespace {

constexpr char kWindowClass[] = "ThdCardModel";
HINSTANCE g_instance{};
HWND g_window{};

thdcard::CardModel& model() {
    static thdcard::CardModel card;
    return card;
}

LRESULT CALLBACK ModelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT: {
        auto words = simcontrol::ControlWords(reinterpret_cast<const char*>(lparam));
        return words && model().control(*words) ? 1 : 0;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(model().log().size());
    case WM_GETTEXT: {
        const std::string text = model().log();
        if (wparam == 0) return 0;
        const std::size_t n = std::min<std::size_t>(text.size(), wparam - 1);
        std::memcpy(reinterpret_cast<char*>(lparam), text.data(), n);
        reinterpret_cast<char*>(lparam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

// The control window, made at the first port access, on the thread that
// drives the card (the workstation's, whose loop serves it).
void ensure_window() {
    if (g_window) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = &ModelWindowProc;
    wc.hInstance = g_instance;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
    g_window = CreateWindow(kWindowClass, "", 0, 0, 0, 0, 0, HWND(), HMENU(), g_instance, nullptr);
}

DWORD PortRead(DWORD offset, DWORD width) {
    ensure_window();
    return model().read(offset, static_cast<int>(width));
}

void PortWrite(DWORD offset, DWORD width, DWORD value) {
    ensure_window();
    model().write(offset, static_cast<int>(width), value);
}

BOOL CardMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    if (reason == DLL_PROCESS_DETACH && g_window) {
        DestroyWindow(g_window);
        g_window = HWND();
    }
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({0, "PortRead", (void*)&PortRead}, {0, "PortWrite", (void*)&PortWrite}, )
ZW_MODULE_ENTRY(CardMain)
