// The entries of the video printer library, by ordinal and name.
#include "layouts.h"
#include "print_support.h"
#include "video_printer.h"
#include "zw/module.h"

namespace {

// Keeps the module handle at load. Unloading needs no work here, and thread notifications are
// ignored.
BOOL SonyPrintMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) sony::SetModule(instance);
    return TRUE;
}

// The entries keep the exact types of include/video_printer.h.
constexpr video_printer::PrintRVGImageProc kPrintRVGImage = &sony::PrintRVGImage;
// The typed constants are what makes the compiler compare signatures: a changed parameter in
// sony:: fails on these lines, not in a caller at run time.
constexpr video_printer::GetRVGPrinterPageDimensionProc kPageDimension =
    &sony::GetRVGPrinterPageDimension;
constexpr video_printer::ImprimePlancheProc kImprimePlanche = &sony::ImprimePlanche;
constexpr video_printer::SelectRVGPrinterPortProc kSelectPort = &sony::SelectRVGPrinterPort;
constexpr video_printer::PrintByTwingProc kPrintByTwing = &sony::PrintByTwing;
constexpr video_printer::PrintRVGCompImageProc kPrintComp = &sony::PrintRVGCompImage;
constexpr video_printer::PrintSTVImageProc kPrintSTV = &sony::PrintSTVImage;
constexpr video_printer::PrintRVGAFNORImageProc kPrintAFNOR = &sony::PrintRVGAFNORImage;

} // namespace

// The table holds plain void pointers, and the cast accepts a function of any signature, so a new
// entry should get a typed constant above first. WaitPrintDlgProc has none and is cast directly.
// Ordinals come from the constants in video_printer, which callers use as well.
ZW_MODULE_EXPORTS(
    {video_printer::kPrintRVGImage, "PrintRVGImage", (void*)kPrintRVGImage},
    {video_printer::kGetRVGPrinterPageDimension, "GetRVGPrinterPageDimension", (void*)kPageDimension},
    {video_printer::kWaitPrintDlgProc, "WaitPrintDlgProc", (void*)&sony::WaitPrintDlgProc},
    {video_printer::kImprimePlanche, "ImprimePlanche", (void*)kImprimePlanche},
    {video_printer::kSelectRVGPrinterPort, "SelectRVGPrinterPort", (void*)kSelectPort},
    {video_printer::kPrintByTwing, "PrintByTwing", (void*)kPrintByTwing},
    {video_printer::kPrintRVGCompImage, "PrintRVGCompImage", (void*)kPrintComp},
    {video_printer::kPrintSTVImage, "PrintSTVImage", (void*)kPrintSTV},
    {video_printer::kPrintRVGAFNORImage, "PrintRVGAFNORImage", (void*)kPrintAFNOR}, )
ZW_MODULE_ENTRY(SonyPrintMain)
