// Loading and binding the sensor plug-in and the video printer library.
#include "sensor_binding.h"

#include <array>
#include <cstdio>
#include <vector>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "call_log.h"
#include "file_checks.h"
#include "program_library.h"
#include "store_globals.h"
#include "win/modules.h"
#include "win/system_info.h"

namespace {

using S = DriverSlot;

// Indexed by the slot number itself, so element 0 stays unused. Sensor and printer entries share
// this table, and a null element is an empty slot.
std::array<void*, kDriverSlotCount + 1> g_slots{};
HINSTANCE g_sensor_library{};
HINSTANCE g_printer_library{};
// Calls into a bound library under way (nested when a call lets messages run).
int g_calls_under_way = 0;
// Libraries unloaded during a call, freed when the outermost one returns.
std::vector<HINSTANCE> g_freed_after_call;

constexpr SlotBinding kLevel[] = {{34, S::ImageLevel}};
// Ordinals mean something only within one kind of library: 20 fills SendParallelImage here but
// RefreshPlanche in the card list. Ordinal 18 is also in the common list, so types 1 to 4 get the
// same export in both SnapFrame and GrabRVGPCIImage.
constexpr SlotBinding kParallelEntries[] = {
    {20, S::SendParallelImage}, {18, S::SnapFrame}, {21, S::ParallelAux}, {9, S::SetPatientName}};
constexpr SlotBinding kCardEntries[] = {{8, S::SetMonitorSource}, {41, S::DisplayDIBImage},
                                        {9, S::SetPatientName},   {16, S::PrepareModePlanche},
                                        {20, S::RefreshPlanche},  {42, S::AddDibToStatus},
                                        {18, S::SnapFrame},       {19, S::SetRvgConfig}};
constexpr SlotBinding kCommonEntries[] = {
    {2, S::InitRVGMemory},       {3, S::FreeRVGMemory},   {4, S::InitRVGAcquiry},
    {5, S::StartRVGAcquiry},     {6, S::TestRVGAcquiry},  {7, S::GetRVGBufferLinearAdress},
    {10, S::GetRVGBufferHandle}, {14, S::StopRVGAcquiry}, {18, S::GrabRVGPCIImage}};
// These ordinals overlap the sensor's because they are looked up in another library. The slots
// must stay distinct, since both sets live in g_slots at once.
constexpr SlotBinding kPrinterEntries[] = {
    {11, S::PrintRVGImage},  {12, S::GetRVGPrinterPageDimension},
    {15, S::ImprimePlanche}, {16, S::SelectRVGPrinterPort},
    {17, S::PrintByTwing},   {19, S::PrintRVGCompImage},
    {20, S::PrintSTVImage},  {21, S::PrintRVGAFNORImage}};

// The result's size is the sum of the parts' lengths, and the fold copies the parts in argument
// order while `at` marks the next free place. kCardPlan, for instance, holds 1 + 8 + 9 = 18
// lookups.
template <std::size_t... N>
constexpr auto join(const SlotBinding (&... parts)[N]) {
    std::array<SlotBinding, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(std::begin(parts), std::end(parts), all.begin() + at), at += N), ...);
    return all;
}

constexpr auto kParallelPlan = join(kLevel, kParallelEntries, kCommonEntries);
constexpr auto kCardPlan = join(kLevel, kCardEntries, kCommonEntries);
constexpr auto kDriverPlan = join(kLevel, kCommonEntries);

struct DriverFile {
    const char* name;
    bool rvg_on_nt; // "RVG" stands for it on Windows NT
};

DriverFile driver_file(int type) {
    switch (type) {
    case 1:
    case 2:
    case 3:
        return {"trophy32klink", true};
    case 4:
    case 10:
        // `rvg_on_nt` has to be false with an empty name, or Windows NT would turn "no plug-in"
        // into RVG.DLL.
        return {"", false};
    case 5:
        return {"trophypclink", true};
    case 7:
        return {"visualixlink", true};
    case 8:
        return {"phosphorlink", true};
    case 9:
        return {"sidexislink", false};
    case 11:
        return {"trophypcilink", true};
    case 12:
        return {"QRNBRIDGE2", false};
    case 13:
        return {"planmecaintralink", false};
    case 14:
        return {"ZWVIST32", true};
    case 15:
        return {"QRNBRIDGE3", false};
    default:
        return {"trophythdlink", true};
    }
}

bool on_nt() {
    return zw::windows_family() == zw::WindowsFamily::Nt;
}

} // namespace

void FreeLibraryAfterCalls(HINSTANCE library) {
    if (!library) return;
    if (g_calls_under_way > 0)
        g_freed_after_call.push_back(library);
    else
        FreeLibrary(library);
}

namespace {

// An ordinal the library does not export comes back from GetProcAddress as null and is stored as
// such, so a missing entry becomes an empty slot and not a failed binding. Slots outside the plan
// keep their content.
void bind(HINSTANCE library, std::span<const SlotBinding> plan) {
    for (const SlotBinding& b : plan)
        g_slots[static_cast<int>(b.slot)] =
            reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCE(b.ordinal)));
}

} // namespace

std::span<const SlotBinding> SensorBindingPlan(int type) {
    if (type == 4) return kParallelPlan;
    if (type >= 1 && type <= 3) return kCardPlan;
    return kDriverPlan;
}

std::span<const SlotBinding> PrinterBindingPlan() {
    return kPrinterEntries;
}

LPCSTR SensorDriverName(int type) {
    static char name[32];
    DriverFile file = driver_file(type);
    std::snprintf(name, sizeof name, "%s.DLL", file.rvg_on_nt && on_nt() ? "RVG" : file.name);
    return name;
}

void* DriverSlotEntry(DriverSlot slot) {
    return g_slots[static_cast<int>(slot)];
}
void SetDriverSlotEntry(DriverSlot slot, void* entry) {
    g_slots[static_cast<int>(slot)] = entry;
}
HINSTANCE SensorLibrary() {
    return g_sensor_library;
}
HINSTANCE VideoPrinterLibrary() {
    return g_printer_library;
}

DriverCall::DriverCall() {
    ++g_calls_under_way;
}

DriverCall::~DriverCall() {
    if (--g_calls_under_way > 0) return;
    // The list is swapped out first because FreeLibrary runs the library's own unload code: a
    // DriverCall ending in there would otherwise walk the same list and free its handles again.
    std::vector<HINSTANCE> freed;
    freed.swap(g_freed_after_call);
    for (HINSTANCE library : freed) FreeLibrary(library);
}

// Loads the plug-in once and binds it on each successful call; 0 for a type out of range, a type
// without plug-in or a failed load. While a library is held, another SensorType only changes the
// plan used, so a change of plug-in needs UnloadSensorDriver first.
int BindSensorDriver() {
    if (SensorType < 1 || SensorType > kMaxSensorType) return 0;
    if (!g_sensor_library) {
        // Emptied before the load so that a failure leaves no old entry callable; this empties the
        // printer's slots too.
        ClearSensorSlots();
        LPCSTR name = SensorDriverName(SensorType);
        // An empty name (".DLL") stands for no plug-in at all.
        if (name[0] == '.') return 0;
        g_sensor_library = LoadProgramLibrary(name);
        if (!g_sensor_library) return 0;
    }
    bind(g_sensor_library, SensorBindingPlan(SensorType));
    return 1;
}

int BindVideoPrinter() {
    if (!g_printer_library) {
        if (on_nt() || VideoPrinterPort == 0) return 0;
        g_printer_library = LoadProgramLibrary("sonyprintlink.DLL");
        if (!g_printer_library) return 0;
    }
    // Repeated even when the library was already loaded, which refills the slots after
    // ClearSensorSlots has emptied the whole table.
    bind(g_printer_library, kPrinterEntries);
    return 1;
}

int UnloadVideoPrinter() {
    // The printer's slots point into the library: emptied with it, so that
    // a later print finds no printer instead of freed code.
    if (g_printer_library)
        for (const SlotBinding& b : kPrinterEntries) g_slots[static_cast<int>(b.slot)] = nullptr;
    FreeLibraryAfterCalls(g_printer_library);
    g_printer_library = HINSTANCE();
    return 1;
}

void ClearSensorSlots() {
    g_slots.fill(nullptr);
}

int UnloadSensorDriver() {
    LogCall("UnloadSensorDriver"); // a step of the shutdown
    FreeLibraryAfterCalls(g_sensor_library);
    // Forgotten at once even if the freeing is deferred, so the next BindSensorDriver loads the
    // library anew.
    g_sensor_library = HINSTANCE();
    ParallelModeOn = 0;
    DriverModeOn = 0;
    CardModeOn = 0;
    ClearSensorSlots();
    UnloadVideoPrinter();
    return 1;
}

void FreeSensorMemory() {
    DrvFreeRVGMemory();
}

int StopSensorDriver() {
    if (g_sensor_library) {
        // Both calls go through slots, and a wrapper on an empty slot does nothing, so they have
        // to come before UnloadSensorDriver clears the table.
        DrvStopRVGAcquiry();
        FreeSensorMemory();
        UnloadSensorDriver();
        DriverModeOn = 0;
        AcquisitionSessionOpen = 0;
    }
    return 1;
}

int ReopenAcquisitionSession() {
    if (g_sensor_library) {
        DrvInitRVGAcquiry(AcquiryConfigWord);
    } else {
        LoadAcquisitionConfig();
        OpenAcquisitionSession();
    }
    return 1;
}

int TrophyPanoPresent() {
    return FileExists("trophypanolink.DLL");
}

int DxisProgramPresent() {
    const DWORD version = GetVersion();
    // GetVersion holds the major version in the low byte and the minor in the next, so 4.0 gives
    // 400 and passes while 3.51 gives 351 and does not.
    const int number =
        static_cast<int>(version & 0xFF) * 100 + static_cast<int>((version >> 8) & 0xFF);
    return FileExists("\\DXIS95\\DXIS.EXE") && number > 394 ? 1 : 0;
}

int SidexisProgramPresent() {
    return FileExists("C:\\SIDEXIS\\SIDEXIS.EXE") || FileExists("\\SIDEXIS\\SIDEXIS.EXE") ? 1 : 0;
}

int PlanmecaPanoPresent() {
    return IsInProgramFolder("planmecapanolink.DLL");
}

int KvexLibraryPresent() {
    return IsInProgramFolder("KVEX32.DLL");
}

int VistaScanPresent() {
    return ReadVistaScanSetup();
}
