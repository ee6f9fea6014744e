// The wrappers of the driver slots: each calls its slot's entry with the
// plug-in's argument widths (every number crosses as one 32-bit value) and
// is harmless when the slot is empty.
#include "sensor_binding.h"
#include "sensor_driver.h"
#include "video_printer.h"

namespace {

// The slot's entry called as taking `Args` and answering a 32-bit value;
// `empty` when the slot is empty.
template <class... Args>
DWORD call(DriverSlot slot, DWORD empty, Args... args) {
    void* entry = DriverSlotEntry(slot);
    if (!entry) return empty;
    // Built only once an entry is found, it lives until the function returns, so it spans the
    // whole of the driver's call.
    DriverCall under_way;
    // The function type comes from the deduced `Args`, so whatever type a wrapper passes becomes
    // the driver's parameter type. That is why wrappers widen 16-bit values to DWORD before they
    // get here.
    return reinterpret_cast<DWORD (*)(Args...)>(entry)(args...);
}

// For entries called through their own procedure type: `Proc` gives the signature and `auto` hands
// its answer back, void included. It has no test for an empty slot, so each caller must test
// DriverSlotEntry first; otherwise a null pointer would be called.
template <class Proc, class... Args>
auto call_as(DriverSlot slot, Args... args) {
    DriverCall under_way;
    return reinterpret_cast<Proc>(DriverSlotEntry(slot))(args...);
}

// Keeps the low 16 bits and clears the upper half, without sign extension: -1 crosses as
// 0x0000FFFF, not 0xFFFFFFFF, and 70000 as 4464.
DWORD w16(std::int32_t value) {
    return static_cast<std::uint16_t>(value);
}

} // namespace

int DrvInitRVGMemory(HWND main) {
    if (!DriverSlotEntry(DriverSlot::InitRVGMemory)) return 0;
    return static_cast<int>(
        call_as<sensor_driver::InitRVGMemoryProc>(DriverSlot::InitRVGMemory, main));
}

int DrvFreeRVGMemory() {
    return static_cast<int>(call(DriverSlot::FreeRVGMemory, 0));
}

DWORD DrvInitRVGAcquiry(std::uint16_t word) {
    // Braces make the deduced parameter a DWORD; a bare `word` would give the entry a 16-bit
    // parameter.
    return call(DriverSlot::InitRVGAcquiry, 0, DWORD{word});
}

void DrvStartRVGAcquiry() {
    call(DriverSlot::StartRVGAcquiry, 0);
}

std::int16_t DrvTestRVGAcquiry() {
    return sensor_driver::as_i16(call(DriverSlot::TestRVGAcquiry, 0));
}

HGLOBAL DrvGetRVGBufferHandle() {
    if (!DriverSlotEntry(DriverSlot::GetRVGBufferHandle)) return HGLOBAL();
    return call_as<sensor_driver::GetRVGBufferHandleProc>(DriverSlot::GetRVGBufferHandle);
}

void DrvStopRVGAcquiry() {
    call(DriverSlot::StopRVGAcquiry, 0);
}

std::int16_t DrvGrabRVGPCIImage(HWND view) {
    if (!DriverSlotEntry(DriverSlot::GrabRVGPCIImage)) return 0;
    return sensor_driver::as_i16(
        call_as<sensor_driver::GrabRVGPCIImageProc>(DriverSlot::GrabRVGPCIImage, view));
}

void DrvSetMonitorSource(std::int32_t source) {
    // All 32 bits go across, so -1 arrives as 0xFFFFFFFF, unlike the values sent through w16.
    call(DriverSlot::SetMonitorSource, 0, static_cast<DWORD>(source));
}

void DrvSetPatientName(LPCSTR name) {
    // The caller's pointer itself crosses, so the text must stay valid at least until the entry
    // returns.
    call(DriverSlot::SetPatientName, 0, name);
}

int DrvDisplayDIBImage(HGLOBAL bitmap, std::uint16_t mode, DWORD zoom, std::uint16_t zoom2,
                       std::uint16_t zoom3, const void* record, const BYTE* table) {
    if (!DriverSlotEntry(DriverSlot::DisplayDIBImage)) return 0;
    // The entry takes one more argument than this wrapper, always sent as 0.
    return static_cast<int>(call_as<sensor_driver::DisplayDIBImageProc>(
        DriverSlot::DisplayDIBImage, bitmap, DWORD{mode}, zoom, DWORD{zoom2}, DWORD{zoom3}, record,
        table, DWORD{0}));
}

int DrvPrepareModePlanche() {
    return static_cast<int>(call(DriverSlot::PrepareModePlanche, 0));
}

// The two unnamed numbers are accepted but never reach the driver; `slot` crosses as its low 16
// bits.
int DrvAddDibToStatus(HGLOBAL thumbnail, int, int, int slot, const BYTE* table) {
    if (!DriverSlotEntry(DriverSlot::AddDibToStatus)) return 0;
    return static_cast<int>(call_as<sensor_driver::AddDibToStatusProc>(
        DriverSlot::AddDibToStatus, thumbnail, w16(slot), table));
}

HGLOBAL DrvSnapFrame(std::uint16_t mode) {
    if (!DriverSlotEntry(DriverSlot::SnapFrame)) return HGLOBAL();
    return call_as<sensor_driver::SnapFrameProc>(DriverSlot::SnapFrame, DWORD{mode});
}

void DrvSetRvgConfig(std::int16_t type, std::int16_t card, std::int16_t io, std::int16_t irq,
                     DWORD interlace, std::int16_t hertz) {
    // The signed 16-bit settings are zero-extended by w16, so an `io` of -1 arrives as 65535;
    // `interlace` is already 32 bits wide and goes unchanged.
    call(DriverSlot::SetRvgConfig, 0, w16(type), w16(card), w16(io), w16(irq), interlace,
         w16(hertz));
}

int DrvRefreshPlanche() {
    return static_cast<int>(call(DriverSlot::RefreshPlanche, 0));
}

int DrvSendParallelImage(HWND window, HGLOBAL bitmap, std::uint16_t width, std::uint16_t height,
                         const void* record) {
    if (!DriverSlotEntry(DriverSlot::SendParallelImage)) return 0;
    return static_cast<int>(call_as<sensor_driver::SendParallelImageProc>(
        DriverSlot::SendParallelImage, window, bitmap, DWORD{width}, DWORD{height}, record));
}

int DrvParallelAux() {
    return static_cast<int>(call(DriverSlot::ParallelAux, 0));
}

void DrvPrintRVGImage(HGLOBAL image, std::int16_t width, std::int16_t height, const BYTE* table,
                      HBITMAP caption) {
    if (!DriverSlotEntry(DriverSlot::PrintRVGImage)) return;
    call_as<video_printer::PrintRVGImageProc>(DriverSlot::PrintRVGImage, image, w16(width),
                                              w16(height), table, caption);
}

// With an empty slot neither output is written, so a caller must set both beforehand if it reads
// them afterwards.
void DrvGetRVGPrinterPageDimension(std::uint16_t* width, std::uint16_t* height) {
    if (!DriverSlotEntry(DriverSlot::GetRVGPrinterPageDimension)) return;
    call_as<video_printer::GetRVGPrinterPageDimensionProc>(DriverSlot::GetRVGPrinterPageDimension,
                                                           width, height);
}

// The 20 in the parameter is not enforced by the compiler: only the address of the first handle
// crosses, so the caller must supply the full array.
int DrvImprimePlanche(const HGLOBAL images[20], HBITMAP caption) {
    if (!DriverSlotEntry(DriverSlot::ImprimePlanche)) return 0;
    return static_cast<int>(
        call_as<video_printer::ImprimePlancheProc>(DriverSlot::ImprimePlanche, images, caption));
}

int DrvSelectRVGPrinterPort(std::uint16_t port) {
    return static_cast<int>(call(DriverSlot::SelectRVGPrinterPort, 0, DWORD{port}));
}

int DrvPrintByTwing(const HGLOBAL images[4], const RECT rectangles[4], HBITMAP caption) {
    if (!DriverSlotEntry(DriverSlot::PrintByTwing)) return 0;
    return static_cast<int>(call_as<video_printer::PrintByTwingProc>(DriverSlot::PrintByTwing,
                                                                     images, rectangles, caption));
}

// The first image's four arguments come before the second's, with one caption at the end; the
// AFNOR wrapper instead puts a caption after each image.
int DrvPrintRVGCompImage(HGLOBAL first, std::int16_t width, std::int16_t height, const BYTE* table,
                         HGLOBAL second, std::int16_t second_width, std::int16_t second_height,
                         const BYTE* second_table, HBITMAP caption) {
    if (!DriverSlotEntry(DriverSlot::PrintRVGCompImage)) return 0;
    return static_cast<int>(call_as<video_printer::PrintRVGCompImageProc>(
        DriverSlot::PrintRVGCompImage, first, w16(width), w16(height), table, second,
        w16(second_width), w16(second_height), second_table, caption));
}

void DrvPrintSTVImage(HGLOBAL image, std::int16_t width, std::int16_t height, const BYTE* table,
                      HBITMAP caption) {
    if (!DriverSlotEntry(DriverSlot::PrintSTVImage)) return;
    call_as<video_printer::PrintSTVImageProc>(DriverSlot::PrintSTVImage, image, w16(width),
                                              w16(height), table, caption);
}

int DrvPrintRVGAFNORImage(HGLOBAL first, std::int16_t width, std::int16_t height, const BYTE* table,
                          HBITMAP caption, HGLOBAL second, std::int16_t second_width,
                          std::int16_t second_height, const BYTE* second_table,
                          HBITMAP second_caption) {
    if (!DriverSlotEntry(DriverSlot::PrintRVGAFNORImage)) return 0;
    return static_cast<int>(call_as<video_printer::PrintRVGAFNORImageProc>(
        DriverSlot::PrintRVGAFNORImage, first, w16(width), w16(height), table, caption, second,
        w16(second_width), w16(second_height), second_table, second_caption));
}

int DrvGetImageLevel(BYTE* level) {
    *level = sensor_driver::kLevelPreset;
    // The preset stored above stays in place when the slot is empty or the entry writes nothing.
    // The entry's answer is dropped and the result is 1 either way, so it does not tell whether a
    // driver answered.
    call(DriverSlot::ImageLevel, 0, level);
    return 1;
}
