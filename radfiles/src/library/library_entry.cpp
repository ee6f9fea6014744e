// The library's entry point and its export table. Ordinal numbers are part
// of the contract with the workstation: keep them.
#include "outside_libraries.h"
#include "radfiles/radfiles.h"
#include "zw/module.h"

namespace {

// Windows heeds the result at process attach alone, where FALSE makes the load fail, so the
// instance must be in place before the return line. Thread notices pass through without effect.
BOOL WINAPI RadfilesMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) radfiles::AttachLibrary(instance);
    if (reason == DLL_PROCESS_DETACH) radfiles::ReleaseOutsideLibraries();
    return radfiles::LibraryInstance() ? TRUE : FALSE;
}

} // namespace

// Each row ties an ordinal to an exported name and its function; a new export needs a number not
// yet used. The casts drop the functions' types, so a changed signature still compiles here and
// the callers must be changed with it. Braces do not shield commas from the preprocessor, so the
// macro receives every row in pieces.
ZW_MODULE_EXPORTS({2, "TIFFGetRadioFormat", (void*)&TIFFGetRadioFormat},
                  {3, "TIFFUpdateInfoRadios", (void*)&TIFFUpdateInfoRadios},
                  {4, "TIFFSaveMainRadio", (void*)&TIFFSaveMainRadio},
                  {5, "TIFFGetInfoRadios", (void*)&TIFFGetInfoRadios},
                  {6, "TIFFGetMainRadio", (void*)&TIFFGetMainRadio},
                  {7, "TIFFGetSmallRadio", (void*)&TIFFGetSmallRadio},
                  {8, "TIFFArchiveFile", (void*)&TIFFArchiveFile},
                  {9, "TIFFRestoreArchiveFile", (void*)&TIFFRestoreArchiveFile},
                  {10, "TIFFSaveStvImage", (void*)&TIFFSaveStvImage},
                  {11, "TIFFGetStvImage", (void*)&TIFFGetStvImage},
                  {100, "TIFFApplyGammaToLut", (void*)&TIFFApplyGammaToLut},
                  {101, "TIFFGetGrayscaleDIB", (void*)&TIFFGetGrayscaleDIB},
                  {102, "TIFFSaveStvDibImage", (void*)&TIFFSaveStvDibImage},
                  {200, "TIFFWriteDIB", (void*)&TIFFWriteDIB},
                  {201, "TIFFReadToDIB", (void*)&TIFFReadToDIB},
                  {202, "TIFFTestNewExpoData", (void*)&TIFFTestNewExpoData}, )
ZW_MODULE_ENTRY(RadfilesMain)
