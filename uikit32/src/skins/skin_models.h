// Models: named copies of the skin file in the folder "BMP" beside the
// library, which the background chooser lists, applies, saves and deletes,
// and the broadcasts that make the suite's windows show a change.
#pragma once

#include <string>

#include "win/types.h"

namespace uikit32 {

// The chooser's model list (a sorted drop-down list), its "New pictograms"
// check and the property that holds its target dialog.
inline constexpr int kModelList = 109;
inline constexpr int kNewPictogramsCheck = 112;
inline constexpr WORD PROP_TARGETDLG = 48830;
// Item data of the icon-theme entry of the model list.
inline constexpr LPARAM kIconThemeEntry = 0x5049;
// The icon-theme entry's text, "( Thème pictos )".
inline constexpr const char* kIconThemeText = "( Th\xE8me pictos )";

// 0 on success, else the platform's error code of the step that failed.
DWORD CopyFileKeepTimes(LPCSTR destination, LPCSTR source);

void SaveAspects(HWND chooser);
void WriteIconTheme(HWND chooser, int theme);
void ListModels(HWND chooser);
void SelectCurrentModel(HWND chooser);
int ApplyModel(HWND chooser);
int SaveModel(HWND chooser);
int DeleteModel(HWND chooser);

void RedrawSuiteWindows(HWND chooser);
void FreeSuiteAspects();

std::string ModelFolder();

} // namespace uikit32
