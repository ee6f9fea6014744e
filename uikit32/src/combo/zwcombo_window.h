// The ZWCOMBO combo box: its extra bytes and its children's ids.
#pragma once

#include "win/types.h"

namespace uikit32 {

namespace combo_bytes {
inline constexpr int kFont = 0;
inline constexpr int kRefHeight = 4;
inline constexpr int kCapture = 8;
inline constexpr int kReserved = 12;
inline constexpr int kEdit = 16;
inline constexpr int kList = 20;
inline constexpr int kPopup = 24;
inline constexpr int kRefWidth = 28;
inline constexpr int kListHeight = 32;
} // namespace combo_bytes

inline constexpr int kComboEditId = 27001;
inline constexpr int kComboPopupId = 27002;
inline constexpr int kComboListId = 27003;

HWND ComboEdit(HWND combo);
// A combo's drop-down list is open in this process.
bool ComboPopupOpen();
HWND ComboList(HWND combo);
HWND ComboPopup(HWND combo);

LRESULT ZwComboLBProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ZwComboDlgParentProc(HWND, UINT, WPARAM, LPARAM);

} // namespace uikit32
