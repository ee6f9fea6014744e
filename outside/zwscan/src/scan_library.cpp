// Stand-in for the outside scan library "zwscan.dll": ordinal 100 opens a
// plain window for the patient and returns it, 101 closes it, 102 tells it
// another patient. Each call appends one line with its arguments to the
// file named by ZWSCAN_LOG (nothing when unset).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/modules.h"
#include "win/user.h"
#include "zw/module.h"

namespace {

HINSTANCE g_instance{};
constexpr char kScanClass[] = "ZwScanStandIn";

void log_line(const char* format, const char* folder, long patient, const void* word) {
    const char* path = std::getenv("ZWSCAN_LOG");
    if (!path || !*path) return;
    std::uint16_t value = 0;
    if (word) std::memcpy(&value, word, sizeof value);
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, format, folder ? folder : "", patient, static_cast<unsigned>(value));
        std::fclose(f);
    }
}

HWND WINAPI OpenScanWindow(HWND main, LPCSTR folder, long patient, void* word) {
    log_line("open %s %ld %u\n", folder, patient, word);
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = g_instance;
        wc.lpszClassName = kScanClass;
        return RegisterClass(&wc) != 0;
    }();
    if (!registered) return HWND();
    return CreateWindowEx(0, kScanClass, "Scan", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 240,
                          main, HMENU(), g_instance, nullptr);
}

int WINAPI CloseScanWindow(HWND scan) {
    log_line("close\n", nullptr, 0, nullptr);
    if (IsWindow(scan)) DestroyWindow(scan);
    return 1;
}

int WINAPI ChangeScanPatient(LPCSTR folder, long patient, void* word) {
    log_line("change %s %ld %u\n", folder, patient, word);
    return 1;
}

BOOL WINAPI ScanLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({100, "OpenScanWindow", (void*)&OpenScanWindow},
                  {101, "CloseScanWindow", (void*)&CloseScanWindow},
                  {102, "ChangeScanPatient", (void*)&ChangeScanPatient}, )
ZW_MODULE_ENTRY(ScanLibraryMain)
