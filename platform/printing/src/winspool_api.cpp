// OpenPrinter, ClosePrinter and DocumentProperties.
#include <cstring>

#include "device_settings.h"
#include "settings_sheet.h"
#include "win/errors.h"
#include "win/message_box.h"
#include "win/winspool.h"
#include "zw/handle_table.h"

namespace {

// Serves the spooler's open, close and settings calls for the printers that find_printer knows.
// OpenPrinterA keeps the found name in an OpenedPrinter behind a handle, DocumentPropertiesA turns
// that handle back into the name, and ClosePrinter erases the entry. On failure they set the last
// error and return FALSE, or -1 from DocumentPropertiesA.
struct OpenedPrinter {
    std::string name;
};

zw::HandleTable<OpenedPrinter>& printer_handles() {
    static zw::HandleTable<OpenedPrinter> table(zw::HandleKind::Misc);
    return table;
}

} // namespace

BOOL OpenPrinterA(LPSTR printer_name, HANDLE* printer, LPPRINTER_DEFAULTSA) {
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = HANDLE();
    auto found = zw::printing::find_printer(printer_name ? printer_name : "");
    if (!found) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    std::uint32_t h =
        printer_handles().insert(std::make_unique<OpenedPrinter>(OpenedPrinter{found->name}));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *printer = HANDLE(h);
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
    if (!printer_handles().erase(printer.value)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LONG DocumentPropertiesA(HWND owner, HANDLE printer, LPSTR device_name, DEVMODEA* output,
                         DEVMODEA* input, DWORD mode) {
    using namespace zw::printing;
    std::string name = device_name ? device_name : "";
    if (printer) {
        OpenedPrinter* opened = printer_handles().find(printer.value);
        if (!opened) {
            SetLastError(ERROR_INVALID_HANDLE);
            return -1;
        }
        // The handle's name replaces device_name, so a caller with an open printer may pass null
        // for the name.
        name = opened->name;
    }
    std::optional<Printer> found = find_printer(name);
    if (!found) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return -1;
    }
    // Mode 0 only asks for the block's size. The lookup comes first so that an unknown printer
    // gives -1 and not a size.
    if (mode == 0) return static_cast<LONG>(kFullBlockSize);

    PrintSettings settings;
    if ((mode & DM_IN_BUFFER) && input) settings = settings_of_block(input);
    if (mode & DM_IN_PROMPT) {
        // Any result but IDOK ends here, before the output block is written.
        if (show_settings_sheet(owner, *found, settings) != IDOK) return IDCANCEL;
    }
    if ((mode & DM_OUT_BUFFER) && output) {
        // Checked before the copy, so a block that is too small keeps its bytes.
        if (writable_block_size(output) < kFullBlockSize) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return -1;
        }
        std::vector<std::uint8_t> block = block_of_settings(found->name, settings);
        std::memcpy(output, block.data(), block.size());
    }
    return IDOK;
}
