// The sensor plug-in and the video printer library: which file each device
// type loads, the 28 slots their entries are bound into by ordinal, the
// binding and unbinding, and the wrappers through which the rest of the
// workstation calls a slot. A wrapper on an empty slot does nothing and
// answers 0 (the level entry presets its byte and answers 1 whatever).
#pragma once

#include <cstdint>
#include <span>

#include "win/types.h"

// Slots, numbered as in the slot table (1 to 28).
enum class DriverSlot : int {
    InitRVGMemory = 1,
    FreeRVGMemory,
    InitRVGAcquiry,
    StartRVGAcquiry,
    TestRVGAcquiry,
    GetRVGBufferLinearAdress,
    GetRVGBufferHandle,
    StopRVGAcquiry,
    GrabRVGPCIImage,
    SetMonitorSource,
    SetPatientName,
    DisplayDIBImage,
    PrepareModePlanche,
    AddDibToStatus,
    SnapFrame,
    SetRvgConfig,
    RefreshPlanche,
    SendParallelImage,
    ParallelAux,
    PrintRVGImage,
    GetRVGPrinterPageDimension,
    ImprimePlanche,
    SelectRVGPrinterPort,
    PrintByTwing,
    PrintRVGCompImage,
    PrintSTVImage,
    PrintRVGAFNORImage,
    ImageLevel,
};
inline constexpr int kDriverSlotCount = 28;

// One lookup of a binding: the export's ordinal and the slot it fills.
struct SlotBinding {
    std::uint16_t ordinal;
    DriverSlot slot;
};

// The lookups of a sensor plug-in of that device type, in their order.
std::span<const SlotBinding> SensorBindingPlan(int type);
// The lookups of the video printer library (ordinal 13 is not bound).
std::span<const SlotBinding> PrinterBindingPlan();

// The plug-in's file name for the device type, ".DLL" appended (one static
// buffer); "RVG.DLL" on Windows NT for the types the plug-ins of that name
// stand for there.
LPCSTR SensorDriverName(int type);

// The entry bound into a slot, null when empty.
void* DriverSlotEntry(DriverSlot slot);
// Fills one slot by hand, as binding a plug-in would: for a host that
// provides the entry itself, such as the tests of the slot's callers.
void SetDriverSlotEntry(DriverSlot slot, void* entry);
// The loaded libraries, null when none.
HINSTANCE SensorLibrary();
HINSTANCE VideoPrinterLibrary();

// Held by every wrapper across its call into a bound library. A message the
// library lets run while it is in a call (its wait for the device) may end
// the program or reload the configuration, and so unload the library: it
// is unbound at once, but freed only when the outermost call has returned,
// since the rest of that call runs in its code.
// The library freed at once when no call is under way, else when the
// outermost one has returned (the sensor, printer and capture libraries).
void FreeLibraryAfterCalls(HINSTANCE library);

class DriverCall {
  public:
    DriverCall();
    ~DriverCall();
    DriverCall(const DriverCall&) = delete;
    DriverCall& operator=(const DriverCall&) = delete;
};

int BindSensorDriver();
int BindVideoPrinter();
int UnloadVideoPrinter();
void ClearSensorSlots();
void FreeSensorMemory();

// Presence of the panoramic devices.
int TrophyPanoPresent();
int DxisProgramPresent();
int SidexisProgramPresent();
int PlanmecaPanoPresent();
int KvexLibraryPresent();
int VistaScanPresent();
// The phosphor-plate scanner's set-up; 1 when it is installed.
int ReadVistaScanSetup();

// Wrappers (16-bit arguments passed whole, the plug-in reads the low half).
int DrvInitRVGMemory(HWND main);
int DrvFreeRVGMemory();
DWORD DrvInitRVGAcquiry(std::uint16_t word);
void DrvStartRVGAcquiry();
std::int16_t DrvTestRVGAcquiry();
HGLOBAL DrvGetRVGBufferHandle();
void DrvStopRVGAcquiry();
std::int16_t DrvGrabRVGPCIImage(HWND view);
void DrvSetMonitorSource(std::int32_t source);
void DrvSetPatientName(LPCSTR name);
int DrvDisplayDIBImage(HGLOBAL bitmap, std::uint16_t mode, DWORD zoom, std::uint16_t zoom2,
                       std::uint16_t zoom3, const void* record, const BYTE* table);
int DrvPrepareModePlanche();
int DrvAddDibToStatus(HGLOBAL thumbnail, int, int, int slot, const BYTE* table);
HGLOBAL DrvSnapFrame(std::uint16_t mode);
void DrvSetRvgConfig(std::int16_t type, std::int16_t card, std::int16_t io, std::int16_t irq,
                     DWORD interlace, std::int16_t hertz);
int DrvRefreshPlanche();
int DrvSendParallelImage(HWND window, HGLOBAL bitmap, std::uint16_t width, std::uint16_t height,
                         const void* record);
int DrvParallelAux();
// The video printer's (include/video_printer.h); a negative width and height
// ask for the whole-page mode. Without the library the page size is left
// as it is and nothing prints.
void DrvPrintRVGImage(HGLOBAL image, std::int16_t width, std::int16_t height, const BYTE* table,
                      HBITMAP caption);
void DrvGetRVGPrinterPageDimension(std::uint16_t* width, std::uint16_t* height);
// The full-mouth sheet: 20 image blocks (0 for an empty cell).
int DrvImprimePlanche(const HGLOBAL images[20], HBITMAP caption);
int DrvSelectRVGPrinterPort(std::uint16_t port);
int DrvPrintByTwing(const HGLOBAL images[4], const RECT rectangles[4], HBITMAP caption);
int DrvPrintRVGCompImage(HGLOBAL first, std::int16_t width, std::int16_t height, const BYTE* table,
                         HGLOBAL second, std::int16_t second_width, std::int16_t second_height,
                         const BYTE* second_table, HBITMAP caption);
void DrvPrintSTVImage(HGLOBAL image, std::int16_t width, std::int16_t height, const BYTE* table,
                      HBITMAP caption);
int DrvPrintRVGAFNORImage(HGLOBAL first, std::int16_t width, std::int16_t height, const BYTE* table,
                          HBITMAP caption, HGLOBAL second, std::int16_t second_width,
                          std::int16_t second_height, const BYTE* second_table,
                          HBITMAP second_caption);
// Presets the byte to 128, lets a bound plug-in overwrite it; always 1.
int DrvGetImageLevel(BYTE* level);
