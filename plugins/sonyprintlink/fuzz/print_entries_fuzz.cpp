// The print entries on any image block: the input is the block (header,
// colours, rows), printed as one image, a whole page, a sheet thumbnail and
// a colour still to the printer model.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "layouts.h"
#include "printer_model.h"
#include "win/memory.h"
#include "zw/port_devices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool attached = [] {
        zw::attach_port_device(0x378, 3, std::make_shared<videoprinter::PrinterModel>());
        sony::SelectRVGPrinterPort(0x378);
        return true;
    }();
    (void)attached;
    if (size == 0 || size > (1u << 20)) return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return 0;
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    sony::PrintRVGImage(block, 0, 0, nullptr, HBITMAP());
    sony::PrintRVGImage(block, 0xFFFF, 0xFFFF, nullptr, HBITMAP());
    HGLOBAL cells[20] = {block};
    sony::ImprimePlanche(cells, HBITMAP());
    sony::PrintSTVImage(block, 0, 0, nullptr, HBITMAP());
    GlobalFree(block);
    return 0;
}
