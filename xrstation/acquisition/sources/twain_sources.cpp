// TWAIN sources, reached through the bridge library "ztwain32.dll" of the
// program folder; its settings file "zwtwain.ini" lies in the Windows folder.
#include <cstring>

#include "acquisition.h"
#include "acquisition_sources.h"
#include "dibkit/dib_toolkit.h"
#include "hand_over.h"
#include "pano_driver.h"
#include "program_library.h"
#include "twain_images.h"
#include "viewer.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "workstation_context.h"

namespace {

constexpr const char* kTwainLibrary = "ztwain32.dll";
constexpr std::uint16_t kTwainAcquire = 101;
using TwainAcquireProc = HGLOBAL (*)(HWND owner, const char* source, DWORD show);

} // namespace

// The bridge is loaded for this one call and unloaded before returning. A missing library, a
// missing entry and a source that gives nothing all come back as null; a block that did come is
// the caller's to free.
HGLOBAL AcquireTwain(LPCSTR source) {
    HINSTANCE library = LoadProgramLibrary(kTwainLibrary);
    if (!library) return HGLOBAL();
    HGLOBAL dib{};
    if (auto acquire = reinterpret_cast<TwainAcquireProc>(
            GetProcAddress(library, MAKEINTRESOURCE(kTwainAcquire)))) {
        FocusWorkWindow();
        LockToolWindows(1);
        dib = acquire(ToolWindowParent, source, 1);
        LockToolWindows(0);
    }
    FreeLibrary(library);
    return dib;
}

HGLOBAL AcquirePanoTwain(HWND) {
    // Exposure bytes of an earlier image must not pass for this one's, so they are cleared before
    // the source is opened.
    std::memset(Context->panoExpoData, 0, sizeof Context->panoExpoData);
    HGLOBAL dib = AcquireTwain("Panoram");
    if (dib) sources::RoundPanoramicWidth(dib);
    return dib;
}

// 1 only for the setting 101; a missing file or key reads as the default 0 and gives 0.
int ReadTwainType() {
    return GetPrivateProfileInt("Radios", "TwType", 0, "zwtwain.ini") == 101 ? 1 : 0;
}

// Returns 1 whatever happened; an image that came shows in the hand-over or as a still.
int AcquireTwainRadiograph(HWND, HWND) {
    using namespace sources;
    WorkstationContext& c = *Context;
    AcquiredImagePending = 0;
    c.keepAdjustments = 0;
    HGLOBAL dib = AcquireTwain("Radios");
    if (!dib) return 1;
    // With type 0 an 8-bit image is widened first and so takes the 24-bit branch below: it ends as
    // a video still, not in the hand-over.
    if (DibDepth(dib) == 8 && !ReadTwainType()) {
        HGLOBAL widened = WidenGreyToRgb(dib);
        GlobalFree(dib);
        dib = widened;
        if (!dib) return 1;
    }
    switch (DibDepth(dib)) {
    case 8: {
        LONG width = 0, height = 0;
        WORD bits = 0;
        GetDibSize(dib, &width, &height, &bits);
        // A negative height marks a top-down bitmap, so the size is judged on its absolute value.
        HandOver(dib, IsExtraOralSize(width, height < 0 ? -height : height),
                 pano_driver::kSourceTwain);
        break;
    }
    case 24:
        FileAsVideoStill(dib);
        break;
    default:
        GlobalFree(dib);
        break;
    }
    return 1;
}
