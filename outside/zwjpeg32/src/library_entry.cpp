// The JPEG library's export table. Ordinal numbers are part of the contract
// with the radiograph file library and the workstation: keep them. A build
// without ordinal 103 (ZWJPEG32_WITHOUT_READY) stands for an older library
// the workstation must refuse at start-up.
#include "jpeg_exports.h"
#include "zw/module.h"

namespace zwjpeg {

int WINAPI JpgLibraryReady() {
    return 1;
}

} // namespace zwjpeg

using namespace zwjpeg;

#ifdef ZWJPEG32_WITHOUT_READY
#define ZWJPEG32_READY_EXPORT
#else
#define ZWJPEG32_READY_EXPORT {103, "JpgLibraryReady", (void*)&JpgLibraryReady},
#endif

ZW_MODULE_EXPORTS({2, "JpgGetRadioFormat", (void*)&JpgGetRadioFormat},
                  {3, "JpgUpdateInfoRadios", (void*)&JpgUpdateInfoRadios},
                  {4, "JpgSaveMainRadio", (void*)&JpgSaveMainRadio},
                  {5, "JpgGetInfoRadios", (void*)&JpgGetInfoRadios},
                  {6, "JpgGetMainRadio", (void*)&JpgGetMainRadio},
                  {7, "JpgGetSmallRadio", (void*)&JpgGetSmallRadio},
                  {8, "JpgArchiveFile", (void*)&JpgArchiveFile},
                  {9, "JpgRestoreArchiveFile", (void*)&JpgRestoreArchiveFile},
                  {10, "JpgSaveStvImage", (void*)&JpgSaveStvImage},
                  {11, "JpgGetStvImage", (void*)&JpgGetStvImage},
                  {100, "JpgGetDib", (void*)&JpgGetDib},
                  {101, "JpgReadStrip", (void*)&JpgReadStrip},
                  {102, "JpgSaveStvDibImage", (void*)&JpgSaveStvDibImage}, ZWJPEG32_READY_EXPORT)
