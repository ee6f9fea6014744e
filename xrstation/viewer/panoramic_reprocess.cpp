// Button 906: the panoramic unit's library remakes a panoramic image for
// the two implant slices of the active record. Its answer becomes a
// pending acquired image that timer 1 stores like any other.
#include <cstring>

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "pane_props.h"
#include "pano_driver.h"
#include "pane_tools.h"
#include "program_library.h"
#include "record_lock.h"
#include "tooth_history.h"
#include "viewer.h"
#include "viewer_layout.h"
#include "viewer_window.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"
#include "workstation_context.h"

const char* PanoramicLibraryName = "KVEX32.DLL";

namespace {

// Both functions are looked up by export number, which MAKEINTRESOURCE passes in place of a name.
constexpr int kMakeImageOrdinal = 104;
constexpr int kExposureDataOrdinal = 101;

using MakeImage = pano_driver::ReprocessProc;
using CopyExposureData = pano_driver::CopyExposureDataProc;

// Only an 8-bit packed bitmap whose header, table and rows fit its block
// is taken; anything else is freed as no image.
HGLOBAL checked_image(HGLOBAL answer) {
    if (!answer) return HGLOBAL();
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (GetDibSize(answer, &width, &height, &bits) && bits == 8 && width > 0 && height > 0)
        return answer;
    GlobalFree(answer);
    return HGLOBAL();
}

// Loads the library for this one request. A missing library, a missing export and a refused image
// all come back as null.
HGLOBAL call_library(HWND viewer, int offset1, int offset2) {
    HINSTANCE library = LoadProgramLibrary(PanoramicLibraryName);
    if (!library) return HGLOBAL();
    auto make =
        reinterpret_cast<MakeImage>(GetProcAddress(library, MAKEINTRESOURCE(kMakeImageOrdinal)));
    HGLOBAL image{};
    if (make) {
        // The tool windows stay locked while the library works. Any exit added before the matching
        // LockToolWindows(0) would leave them locked.
        LockToolWindows(1);
        image = checked_image(
            make(viewer, viewer, static_cast<DWORD>(offset1), static_cast<DWORD>(offset2)));
        auto copy = reinterpret_cast<CopyExposureData>(
            GetProcAddress(library, MAKEINTRESOURCE(kExposureDataOrdinal)));
        // Exposure data is fetched only for an accepted image, and before FreeLibrary, since the
        // function pointer is invalid after it.
        if (image && copy)
            copy(Context->panoExpoData, static_cast<DWORD>(sizeof Context->panoExpoData));
        LockToolWindows(0);
    }
    FreeLibrary(library);
    return image;
}

} // namespace

void ReprocessPanoramic(HWND viewer) {
    if (!Context) return;
    HWND pane = GetActivePane();
    if (!pane || !HasImplantSlices(pane)) return;
    // The offsets are copied out of the record, so no pointer into it is needed while the library
    // runs.
    int offsets[2] = {0, 0};
    if (!ReadPaneRecord(pane, [&](const RadioInfo& r) {
            std::memcpy(offsets, r.slice_offset_mm, sizeof offsets);
            return 1;
        }))
        return;
    // Cleared beforehand so that data of an earlier image cannot pass for this one's when the
    // library supplies none.
    std::memset(Context->panoExpoData, 0, sizeof Context->panoExpoData);
    HGLOBAL image = call_library(viewer, offsets[0], offsets[1]);
    if (!image || !Context) return;
    WorkstationContext& c = *Context;
    // The context owns the acquired image, so an earlier one is freed before being replaced,
    // unless the library returned the same handle, which would free the new image.
    if (c.acquiredDib && c.acquiredDib != image) GlobalFree(c.acquiredDib);
    c.acquiredDib = image;
    c.acquiredWidth = static_cast<std::int16_t>(GetDibWidth(image));
    c.acquiredHeight = static_cast<std::int16_t>(GetDibHeight(image));
    c.acquiredImported = 0;
    // From here the image is pending, even if no viewer can be opened below.
    AcquiredImagePending = 1;
    c.acquiredExtraOral = 1;
    SelectedTooth = {-1, -1};
    HWND shown = c.viewerWindow;
    // A handle left from a destroyed window counts as no viewer.
    if (!shown || !IsWindow(shown)) shown = OpenViewer(1, ToolWindowParent, 0);
    if (!shown) return;
    RestoreViewerPos(shown, c.displayMode, c.acquiredWidth > c.acquiredHeight ? 1 : 0, 1);
    NudgeWindowSize(shown);
    InvalidateRect(shown, nullptr, TRUE);
}
