// The outside scan library "zwscan.dll": its window opened for the current
// patient, told of every change of patient and closed with the side windows.
#include <cstddef>

#include "main_commands.h"
#include "patient_store.h"
#include "program_state.h"
#include "win/modules.h"
#include "win/user.h"

namespace {

using ScanOpenProc = HWND(WINAPI*)(HWND main, LPCSTR data_folder, long patient, void* scanner_word);
using ScanCloseProc = int(WINAPI*)(HWND scan);
using ScanChangeProc = int(WINAPI*)(LPCSTR data_folder, long patient, void* scanner_word);

// The three pointers lead into the loaded module and are valid only while it stays loaded, so the
// four fields are reset together.
struct ScanLibrary {
    HINSTANCE module{};
    ScanOpenProc open = nullptr;
    ScanCloseProc close = nullptr;
    ScanChangeProc change = nullptr;
};
ScanLibrary g_scan;

// Looks an entry up by ordinal, not by name. The cast is unchecked: Proc must match the library's
// signature and calling convention.
template <typename Proc>
Proc bind(std::uint16_t ordinal) {
    return reinterpret_cast<Proc>(GetProcAddress(g_scan.module, MAKEINTRESOURCE(ordinal)));
}

// The library receives an address inside the live CurrentPatient, not a copy.
void* scanner_word() {
    return reinterpret_cast<char*>(&CurrentPatient) + offsetof(PatientRecord, scanner_word);
}

} // namespace

// May be called again: a loaded module is kept and only the entries are looked up anew. Returns 1
// only when all three are found.
int LoadScanLibrary() {
    if (!g_scan.module) g_scan.module = LoadLibrary("zwscan.dll");
    if (!g_scan.module) return 0;
    g_scan.open = bind<ScanOpenProc>(100);
    g_scan.close = bind<ScanCloseProc>(101);
    g_scan.change = bind<ScanChangeProc>(102);
    return g_scan.open && g_scan.close && g_scan.change ? 1 : 0;
}

void UnloadScanLibrary() {
    if (g_scan.module) FreeLibrary(g_scan.module);
    g_scan = {};
}

void OpenScanWindow(HWND main) {
    // The handle can outlive its window, so IsWindow decides whether there is one to focus.
    if (MainWindows.scan && IsWindow(MainWindows.scan)) {
        SetFocus(MainWindows.scan);
        return;
    }
    // The library is loaded on the first opening, not at start-up.
    if (!g_scan.open) LoadScanLibrary();
    if (!g_scan.open || !g_scan.close || !g_scan.change) return;
    MainWindows.scan = g_scan.open(main, DataFolder, CurrentPatient.patient.number, scanner_word());
}

void CloseScanWindow() {
    if (MainWindows.scan && IsWindow(MainWindows.scan) && g_scan.close)
        g_scan.close(MainWindows.scan);
    // Cleared even when there was nothing to close, so no stale handle remains.
    MainWindows.scan = HWND();
}

void NotifyScanWindowOfPatient() {
    if (MainWindows.scan && IsWindow(MainWindows.scan) && g_scan.change)
        g_scan.change(DataFolder, CurrentPatient.patient.number, scanner_word());
}
