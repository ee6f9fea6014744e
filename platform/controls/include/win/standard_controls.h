// The standard controls and the common dialogs on top of the windowing
// interface: EDIT, LISTBOX, COMBOBOX, SCROLLBAR and window scroll bars,
// the trackbar, the open/save, colour and font dialogs, folder browsing.
// (BUTTON and STATIC constants come with win/user.h.)
#pragma once

#include "win/combo_box.h"
#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/edit.h"
#include "win/list_box.h"
#include "win/scroll_bar.h"
#include "win/shlobj.h"
#include "win/user.h"
