// Images printed come from files and outside libraries: any block, printed
// through PrintImage (grey or false colour) and PrintDibJob into any small
// rectangle, must be printed or refused inside the block's bounds. The
// printer fails StartPage, so the page body runs without a page surface
// and each run stays small. The input is 8 bytes of parameters followed by
// the block's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_context.h"
#include "print_image.h"
#include "settings_store.h"
#include "win/memory.h"
#include "win/print.h"
#include "win/profile.h"
#include "zw/printing.h"

namespace {

constexpr std::size_t kParameters = 8;

void install_printer() {
    static bool done = false;
    if (done) return;
    done = true;
    WriteProfileSection("devices", "\0");
    WriteProfileString("devices", "Fuzz", "zwfail,C:\\FUZZPRN");
    WriteProfileString("windows", "device", nullptr);
    zw::printing::testing::Behaviour b;
    b.fail_call = zw::printing::testing::Call::StartPage;
    b.fail_result = -1;
    zw::printing::testing::set_behaviour("Fuzz", b);
    WriteSetting("RVG", "Imprimante", "Fuzz");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kParameters || size > (1u << 20)) return 0;
    EnsureFuzzContext();
    install_printer();
    const std::uint8_t* p = data;
    HGLOBAL image = size > kParameters ? GlobalAlloc(GMEM_MOVEABLE, size - kParameters) : HGLOBAL();
    if (image) {
        std::memcpy(GlobalLock(image), data + kParameters, size - kParameters);
        GlobalUnlock(image);
    }
    BYTE lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = static_cast<BYTE>(i ^ p[0]);
    RECT page{p[1] - 64, p[2] - 64, p[1] - 64 + p[3], p[2] - 64 + p[4]};
    PrintImage(image, lut, &page, PackAdjustments(static_cast<std::int8_t>(p[5]), 0, p[6]), p[7] & 1, "RAD:fuzz",
               "a", "", nullptr, nullptr, nullptr, nullptr);
    RECT again{p[2] - 64, p[1] - 64, p[2] - 64 + p[4], p[1] - 64 + p[3]};
    PrintDibJob(HDC(), image, &again, "STV:fuzz", nullptr, nullptr, nullptr, "x", "*y", nullptr);
    if (image) GlobalFree(image);
    return 0;
}
