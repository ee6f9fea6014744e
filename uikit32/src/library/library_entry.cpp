// The library's entry point and its export table. Ordinal numbers are a
// contract with the programs that bind them: keep them.
#include "control_procs.h"
#include "frame.h"
#include "mini_keyboard.h"
#include "tooltips.h"
#include "uikit32/uikit32.h"
#include "zw/module.h"
#include "zwcombo_window.h"

namespace {

// Windows runs this entry at load and unload, once ZW_MODULE_ENTRY at the end has named it, while
// the export table serves the programs between those two moments. Six rows of that table, 2, 5,
// 10, 11, 30 and 40, carry a null name, so the ordinal is the only handle the table gives for
// them. The numbers also leave gaps, such as 7 to 9 and 26 to 29. A new export has to take a free
// number, since renumbering a row would silently bind existing programs to a different function.
BOOL WINAPI ControlLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // The outcome of registration becomes the outcome of the load. On FALSE, LoadLibrary returns
    // null, and a program that links to the library statically does not start, so no caller runs
    // with its control classes missing. Because this returns at once, further attach work would
    // have to stand before it. The call runs under the loader lock, so nothing reached from here
    // may load another library or wait for another thread.
    if (reason == DLL_PROCESS_ATTACH) return uikit32::RegisterControlClasses(instance);
    // Window classes registered by a DLL are not removed when it unloads, and one left behind
    // would keep a window procedure address in unmapped memory. The third parameter, which tells
    // FreeLibrary from process exit, is unnamed, so both cases take this path. Windows also sends
    // a detach straight after an attach that returned FALSE under LoadLibrary, so the cleanup has
    // to cope with registration that stopped partway.
    if (reason == DLL_PROCESS_DETACH) uikit32::UnregisterControlClasses();
    // Thread attach and detach notices fall through to here with nothing done, so the library sets
    // up no per-thread data in this function. Windows looks at the result for process attach only,
    // so TRUE after a detach has no effect.
    return TRUE;
}

} // namespace

// clang-format off
ZW_MODULE_EXPORTS(
    {1, "CustomControlInfoA", (void*)&CustomControlInfoA},
    {2, nullptr, (void*)&GetThreadStringBuffer},
    {3, "ZControlMouseHook", (void*)&uikit32::ZControlMouseHook},
    {4, "ZControlTimerProc", (void*)&uikit32::ZControlTimerProc},
    {5, nullptr, (void*)&uikit32::BoutonWndFn},
    {6, "SetZenlaButtonBitmap", (void*)&SetZenlaButtonBitmap},
    {10, nullptr, (void*)&uikit32::SaisieWndFn},
    {11, nullptr, (void*)&uikit32::MiniKBDlgProc},
    {12, "SetSaisieFocusColor", (void*)&SetSaisieFocusColor},
    {13, "SetSaisieBkColor", (void*)&SetSaisieBkColor},
    {14, "SetSaisieTxtColor", (void*)&SetSaisieTxtColor},
    {15, "GetSaisieStringMask", (void*)&GetSaisieStringMask},
    {16, "SetSaisieStringMask", (void*)&SetSaisieStringMask},
    {17, "PackNumSecu", (void*)&PackNumSecu},
    {18, "UnpackNumSecu", (void*)&UnpackNumSecu},
    {19, "TelToTen", (void*)&TelToTen},
    {20, "PackTelTen", (void*)&PackTelTen},
    {21, "UnpackTelTen", (void*)&UnpackTelTen},
    {22, "IsTelTen", (void*)&IsTelTen},
    {23, "draw_SaisieBK", (void*)&draw_SaisieBK},
    {24, "GetSaisieTxtColor", (void*)&GetSaisieTxtColor},
    {25, "SetSaisieModeEuro", (void*)&SetSaisieModeEuro},
    {30, nullptr, (void*)&uikit32::StatiqueWndFn},
    {31, "SetBKStatColor", (void*)&SetBKStatColor},
    {32, "SetDKStatColor", (void*)&SetDKStatColor},
    {33, "SetLTStatColor", (void*)&SetLTStatColor},
    {34, "SetTexteStatColor", (void*)&SetTexteStatColor},
    {35, "SetOmbTexteStatColor", (void*)&SetOmbTexteStatColor},
    {40, nullptr, (void*)&uikit32::ZwComboWndFn},
    {41, "ZwPopupComboWndFn", (void*)&uikit32::ZwPopupComboWndFn},
    {42, "SetZwComboFocusColor", (void*)&SetZwComboFocusColor},
    {43, "SetZwComboBkColor", (void*)&SetZwComboBkColor},
    {44, "SetZwComboTxtColor", (void*)&SetZwComboTxtColor},
    {45, "ZwComboLBProc", (void*)&uikit32::ZwComboLBProc},
    {46, "ZwComboDlgParentProc", (void*)&uikit32::ZwComboDlgParentProc},
    {47, "SetZwComboSaisieHeight", (void*)&SetZwComboSaisieHeight},
    {48, "SetZwComboLBSize", (void*)&SetZwComboLBSize},
    {50, "EraseBKItemListBox", (void*)&EraseBKItemListBox},
    {51, "EraseBKListBox", (void*)&EraseBKListBox},
    {52, "EraseRectBKListBox", (void*)&EraseRectBKListBox},
    {53, "GetTextColorItemListBox", (void*)&GetTextColorItemListBox},
    {54, "GetBkBrushListBox", (void*)&GetBkBrushListBox},
    {55, "GetBkColorListBox", (void*)&GetBkColorListBox},
    {56, "GetCurrentAspectZenla", (void*)&GetCurrentAspectZenla},
    {66, "ZwSetNumDlg", (void*)&ZwSetNumDlg},
    {67, "ZwGetNumDlg", (void*)&ZwGetNumDlg},
    {100, "asc_to_qw", (void*)&asc_to_qw},
    {101, "qw_to_asc", (void*)&qw_to_asc},
    {102, "qw_mod", (void*)&qw_mod},
    {103, "qw_div", (void*)&qw_div},
    {104, "qw_mul", (void*)&qw_mul},
    {105, "qw_sub", (void*)&qw_sub},
    {106, "qw_add", (void*)&qw_add},
    {107, "dw_multi", (void*)&dw_multi},
    {108, "dw_multidiv", (void*)&dw_multidiv},
    {109, "strtrim", (void*)&strtrim},
    {150, "GetEuroParams", (void*)&GetEuroParams},
    {151, "EuroEnFranc", (void*)&EuroEnFranc},
    {152, "FrancEnEuro", (void*)&FrancEnEuro},
    {153, "CalcMontantActeEnEuro", (void*)&CalcMontantActeEnEuro},
    {154, "ZwGetCurrencyParams", (void*)&ZwGetCurrencyParams},
    {155, "IsCountryInEuroZone", (void*)&IsCountryInEuroZone},
    {156, "QWFrancEnEuro", (void*)&QWFrancEnEuro},
    {157, "QWEuroEnFranc", (void*)&QWEuroEnFranc},
    {200, "ZwCreateTabPage", (void*)&ZwCreateTabPage},
    {201, "ZwTabDialogBoxParam", (void*)&ZwTabDialogBoxParam},
    {202, "ZwTabEndDialog", (void*)&ZwTabEndDialog},
    {203, "IsTabSysKeyMessage", (void*)&IsTabSysKeyMessage},
    {210, "ZwResizeTheControls", (void*)&ZwResizeTheControls},
    {211, "ZwRegisterSizesOfControls", (void*)&ZwRegisterSizesOfControls},
    {212, "ZwUnregisterSizesOfControls", (void*)&ZwUnregisterSizesOfControls},
    {220, "FillDlgWithTexture", (void*)&FillDlgWithTexture},
    {221, "EndDlgTexture", (void*)&EndDlgTexture},
    {230, "ZwDrawTransparentBitmap", (void*)&ZwDrawTransparentBitmap},
    {231, "ZwDrawBitmap", (void*)&ZwDrawBitmap},
    {232, "ZwPatDIBBlt", (void*)&ZwPatDIBBlt},
    {233, "fill_rect_Hgradient", (void*)&fill_rect_Hgradient},
    {234, "fill_rect_Vgradient", (void*)&fill_rect_Vgradient},
    {235, "draw_dotVLine", (void*)&draw_dotVLine},
    {236, "draw_dotHLine", (void*)&draw_dotHLine},
    {237, "ZwDragBitmapInWindow", (void*)&ZwDragBitmapInWindow},
    {238, "ZwDragTransparentBitmap", (void*)&ZwDragTransparentBitmap},
    {239, "ZwDragTransparentBitmapInWindow", (void*)&ZwDragTransparentBitmapInWindow},
    {240, "ZwDragBitmap", (void*)&ZwDragBitmap},
    {241, "ZwDragDibInWindow", (void*)&ZwDragDibInWindow},
    {242, "ZwDragTransparentDib", (void*)&ZwDragTransparentDib},
    {243, "ZwDragTransparentDibInWindow", (void*)&ZwDragTransparentDibInWindow},
    {244, "SetCommonDataPath", (void*)&SetCommonDataPath},
    {245, "GetHiliteCabColorFromIni", (void*)&GetHiliteCabColorFromIni},
    {246, "GetShadowCabColorFromIni", (void*)&GetShadowCabColorFromIni},
    {247, "ReadCabColorFromIni", (void*)&ReadCabColorFromIni},
    {248, "WriteCabColorToIni", (void*)&WriteCabColorToIni},
    {249, "draw_dotHVLine", (void*)&draw_dotHVLine},
    {250, "InitZControl", (void*)&InitZControl},
    {251, "EndZControl", (void*)&EndZControl},
    {252, "ChooseDlgFond", (void*)&ChooseDlgFond},
)
// clang-format on
ZW_MODULE_ENTRY(ControlLibraryMain)
