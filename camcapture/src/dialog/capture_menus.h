// The capture dialog's camera menu: the language menu from the library's
// resources, the items added to the system menu, the context menu built
// from it, and the host panel's mirror and flip buttons.
#pragma once

#include <string_view>

#include "win/types.h"

namespace camcapture {

// The language menu's resource for a WIN.INI "sLanguage" value: menu 2 to
// 5 for a code of more than two letters beginning with FR, ES, IT or PT
// (any case), else 1.
int language_menu_for(std::string_view language);

void BuildSystemMenu(HWND dialog);
void CheckCameraMenuItems(HWND dialog);
void ShowContextMenu(HWND dialog);
void DecorateHostPanel(HWND panel);
// Enables or disables the host panel, the dialog's parent and its parent.
void EnableHostWindows(HWND dialog, bool enable);
// The language menu is destroyed.
void DestroyLanguageMenu();

}  // namespace camcapture
