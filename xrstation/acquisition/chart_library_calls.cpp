/*
 * Binds the dental chart DLL's entry points by ordinal on the first request and hands every caller
 * the same table, or null if the DLL or a single entry is absent, so one null check covers all the
 * pointers.
 */
#include "chart_library_calls.h"

#include "win/modules.h"

namespace {

bool bind(ChartLibraryCalls& calls) {
    // A copy already loaded in the process is used before a new one is loaded. Nothing here frees
    // the library afterwards.
    HMODULE library = GetModuleHandle("DENTCHART.DLL");
    if (!library) library = LoadLibrary("DENTCHART.DLL");
    if (!library) return false;
    // MAKEINTRESOURCE puts the ordinal where a name pointer would go, which is how GetProcAddress
    // tells the two apart.
    auto at = [&](int ordinal) { return GetProcAddress(library, MAKEINTRESOURCE(ordinal)); };
    using namespace dentchart;
    calls.drawToothState = reinterpret_cast<ChartDrawToothStateProc>(at(kOrdinalDrawToothState));
    calls.setWindowMapping =
        reinterpret_cast<ChartSetWindowMappingProc>(at(kOrdinalSetWindowMapping));
    calls.setDCMapping = reinterpret_cast<ChartSetDCMappingProc>(at(kOrdinalSetDCMapping));
    calls.toothHitTest = reinterpret_cast<ChartToothHitTestProc>(at(kOrdinalToothHitTest));
    calls.invalidateTooth = reinterpret_cast<ChartInvalidateToothProc>(at(kOrdinalInvalidateTooth));
    calls.nextToothNumber = reinterpret_cast<ChartNextToothNumberProc>(at(kOrdinalNextToothNumber));
    calls.getToothRect = reinterpret_cast<ChartGetToothRectProc>(at(kOrdinalGetToothRect));
    calls.getExtent = reinterpret_cast<ChartGetExtentProc>(at(kOrdinalGetExtent));
    calls.drawBackground = reinterpret_cast<ChartDrawBackgroundProc>(at(kOrdinalDrawBackground));
    calls.drawToothStateRealistic =
        reinterpret_cast<ChartDrawToothStateProc>(at(kOrdinalDrawToothStateRealistic));
    return calls.drawToothState && calls.setWindowMapping && calls.setDCMapping &&
           calls.toothHitTest && calls.invalidateTooth && calls.nextToothNumber &&
           calls.getToothRect && calls.getExtent && calls.drawBackground &&
           calls.drawToothStateRealistic;
}

} // namespace

const ChartLibraryCalls* ChartLibrary() {
    static ChartLibraryCalls calls{};
    // Runs once, so a failed bind is remembered too: later calls return null without trying the
    // load again.
    static const bool bound = bind(calls);
    return bound ? &calls : nullptr;
}
