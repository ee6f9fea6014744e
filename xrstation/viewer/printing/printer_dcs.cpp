// The printer list, the driver's property sheet and the printer DCs made
// from the stored choice and settings.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "print_jobs.h"
#include "printer_choice.h"
#include "settings_store.h"
#include "text_utilities.h"
#include "win/combo_box.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/print.h"
#include "win/profile.h"
#include "win/message_box.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Lists the installed printers, runs the driver's property sheet and opens printer DCs. The sheet
// starts from the DEVMODE block stored for a section and stores it again on OK, and the DC
// functions read the same block, so confirmed settings shape later jobs. Both paths match the
// block with the device first, because the private part of a DEVMODE has meaning only to the
// driver that wrote it. On a mismatch the sheet also deletes the stored keys, while opening a DC
// just ignores them.
bool is_combo(HWND control) {
    char name[64] = "";
    GetClassName(control, name, sizeof name);
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.starts_with("COMBO") || upper.starts_with("ZWCOMBO");
}

HDC printer_dc_of_section(LPCSTR section) {
    // Device and port share one value split at the first comma: "Laser,LPT1:" gives "Laser" and
    // "LPT1:", and a value without a comma is all device with an empty port.
    char chosen[256] = "";
    if (!ReadSettingString(section, "Imprimante", chosen, sizeof chosen)) return HDC();
    std::string text(chosen);
    const auto comma = text.find(',');
    const std::string device = text.substr(0, comma);
    const std::string port = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    return CreateStoredPrinterDC(section, device.c_str(), port.c_str());
}

} // namespace

int FillPrinterList(HWND control) {
    const bool combo = is_combo(control);
    SendMessage(control, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    // With a null key the call returns every key name, each null-terminated, and an extra null
    // after the last, so the loop ends at an empty name.
    std::vector<char> names(4096, '\0');
    GetProfileString("devices", nullptr, "", names.data(), static_cast<DWORD>(names.size()));
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
        char entry[257] = "";
        GetProfileString("devices", name, "", entry, sizeof entry);
        // An entry reads "driver,port,port...": "winspool,LPT1:,FILE:" makes two items for the one
        // printer.
        const char* comma = std::strchr(entry, ',');
        std::vector<std::string> ports;
        if (comma) {
            std::string rest(comma + 1);
            std::size_t start = 0;
            for (;;) {
                // For the last port next is npos, and substr cuts the huge count to what is left.
                const auto next = rest.find(',', start);
                ports.push_back(rest.substr(start, next - start));
                if (next == std::string::npos) break;
                start = next + 1;
            }
        } else {
            // One empty port keeps a printer without a comma in its entry in the list.
            ports.emplace_back();
        }
        for (const std::string& port : ports) {
            const std::string item = std::string(name) + ", " + port;
            const LRESULT added = SendMessage(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(item.c_str()));
            if (added == (combo ? CB_ERRSPACE : LB_ERRSPACE)) return 0;
        }
    }
    return 1;
}

int EditPrinterSettings(HWND dialog, LPCSTR section, LPCSTR device) {
    WORD stored_size = 0;
    HGLOBAL block = LoadDevMode(section, &stored_size);
    if (block && stored_size == 0) {
        GlobalFree(block);
        block = HGLOBAL();
    }
    std::string name(device ? device : "");
    // Mode 0 shows no dialog and returns the bytes this driver needs, private data included.
    const LONG size = DocumentProperties(dialog, HANDLE(), name.data(), nullptr, nullptr, 0);
    if (size <= 0) {
        if (block) GlobalFree(block);
        return 0;
    }
    // The driver writes its full size into this block, so one of another length must not be
    // reused.
    if (block && (stored_size != size || !IsDevModeForDevice(block, device))) {
        ClearDevMode(section);
        GlobalFree(block);
        block = HGLOBAL();
    }
    if (!block) block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    if (!block) return 0;
    auto* settings = static_cast<DEVMODEA*>(GlobalLock(block));
    const LONG answer = DocumentProperties(dialog, HANDLE(), name.data(), settings, settings,
                                           DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
    GlobalUnlock(block);
    // Cancel stores nothing, yet the function still answers 1.
    if (answer == IDOK) {
        const LONG new_size = DocumentProperties(dialog, HANDLE(), name.data(), nullptr, nullptr, 0);
        SaveDevMode(block, new_size, section);
    }
    GlobalFree(block);
    return 1;
}

HDC CreateStoredPrinterDC(LPCSTR section, LPCSTR device, LPCSTR port) {
    HGLOBAL kept{};
    // The port only decides whether stored settings are looked up; CreateDC never receives it.
    if (port && *port) {
        WORD size = 0;
        kept = LoadDevMode(section, &size);
        if (kept && (size == 0 || !IsDevModeForDevice(kept, device))) {
            GlobalFree(kept);
            kept = HGLOBAL();
        }
    }
    if (kept) {
        HDC dc = CreateDC(nullptr, device, nullptr, static_cast<const DEVMODEA*>(GlobalLock(kept)));
        GlobalUnlock(kept);
        GlobalFree(kept);
        return dc;
    }
    // Reached without usable settings; only this path falls back to the default printer.
    HDC dc = CreateDC(IsWindowsNT() ? "winspool" : nullptr, device, nullptr, nullptr);
    return dc ? dc : GetDefaultPrinterDC();
}

HDC CreateRvgPrinterDC() {
    return printer_dc_of_section(Context->radiographSection);
}

HDC CreateStvPrinterDC() {
    return printer_dc_of_section(Context->stillSection);
}
