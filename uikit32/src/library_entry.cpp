// The library's entry point and its export table. Ordinal numbers are a
// contract with the programs that bind them: keep them.
#include "frame.h"
#include "uikit32/uikit32.h"
#include "zw/module.h"

namespace {

// Ties the window classes to the library's lifetime: they exist from a successful process attach
// until detach. Thread notices change nothing and get TRUE.
BOOL WINAPI ControlLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // A FALSE from registration makes Windows refuse the load, so the exports are never called
    // without their classes.
    if (reason == DLL_PROCESS_ATTACH) return uikit32::RegisterControlClasses(instance);
    // Runs at FreeLibrary and at process exit alike. Classes of a DLL outlive it unless removed,
    // and would then point at unmapped window procedures.
    if (reason == DLL_PROCESS_DETACH) uikit32::UnregisterControlClasses();
    return TRUE;
}

} // namespace

// Each row has both an ordinal and a name, so a program may bind by either. Changing one of the
// two breaks the programs that use it.
ZW_MODULE_EXPORTS(
    {1, "CustomControlInfoA", (void*)&CustomControlInfoA},
    {56, "GetCurrentAspectZenla", (void*)&GetCurrentAspectZenla},
    {66, "ZwSetNumDlg", (void*)&ZwSetNumDlg}, {67, "ZwGetNumDlg", (void*)&ZwGetNumDlg},
    {210, "ZwResizeTheControls", (void*)&ZwResizeTheControls},
    {211, "ZwRegisterSizesOfControls", (void*)&ZwRegisterSizesOfControls},
    {212, "ZwUnregisterSizesOfControls", (void*)&ZwUnregisterSizesOfControls},
    {220, "FillDlgWithTexture", (void*)&FillDlgWithTexture},
    {221, "EndDlgTexture", (void*)&EndDlgTexture},
    {230, "ZwDrawTransparentBitmap", (void*)&ZwDrawTransparentBitmap},
    {231, "ZwDrawBitmap", (void*)&ZwDrawBitmap}, {232, "ZwPatDIBBlt", (void*)&ZwPatDIBBlt},
    {233, "fill_rect_Hgradient", (void*)&fill_rect_Hgradient},
    {234, "fill_rect_Vgradient", (void*)&fill_rect_Vgradient},
    {235, "draw_dotVLine", (void*)&draw_dotVLine}, {236, "draw_dotHLine", (void*)&draw_dotHLine},
    {244, "SetCommonDataPath", (void*)&SetCommonDataPath},
    {245, "GetHiliteCabColorFromIni", (void*)&GetHiliteCabColorFromIni},
    {246, "GetShadowCabColorFromIni", (void*)&GetShadowCabColorFromIni},
    {247, "ReadCabColorFromIni", (void*)&ReadCabColorFromIni},
    {248, "WriteCabColorToIni", (void*)&WriteCabColorToIni},
    {249, "draw_dotHVLine", (void*)&draw_dotHVLine}, {250, "InitZControl", (void*)&InitZControl},
    {251, "EndZControl", (void*)&EndZControl}, )
ZW_MODULE_ENTRY(ControlLibraryMain)
