// The dental chart library's calls that the workstation uses, bound by
// ordinal from the loaded "DENTCHART.DLL" at the first use.
#pragma once

#include "dentchart/chart_library.h"

struct ChartLibraryCalls {
    dentchart::ChartDrawToothStateProc drawToothState;          // 3
    dentchart::ChartSetWindowMappingProc setWindowMapping;      // 6
    dentchart::ChartSetDCMappingProc setDCMapping;              // 7
    dentchart::ChartToothHitTestProc toothHitTest;              // 8
    dentchart::ChartInvalidateToothProc invalidateTooth;        // 12
    dentchart::ChartNextToothNumberProc nextToothNumber;        // 13
    dentchart::ChartGetToothRectProc getToothRect;              // 14
    dentchart::ChartGetExtentProc getExtent;                    // 16
    dentchart::ChartDrawBackgroundProc drawBackground;          // 27
    dentchart::ChartDrawToothStateProc drawToothStateRealistic; // 29
};

// The bound calls, or null when the library or one of them is missing.
const ChartLibraryCalls* ChartLibrary();
