// Lists of video stills: the owner-drawn item shared by the tooth video
// history, the video compare dialog and the Pentagon dialog, and the tooth
// video history itself (a floating list of the selected tooth's stills).
#pragma once

#include <string>

#include "radio_info.h"
#include "win/types.h"
#include "win/window.h"

// Resource ids of the language library.
inline constexpr int kVideoHistoryTemplate = 767; // 0x2ff
// Check box of the imaging command bar: the tooth video history shown.
inline constexpr int kCommandBarVideoHistory = 511;
// Settings section of the history's placement.
inline constexpr char kVideoHistorySection[] = "STV Histo dent";

// Owner draw of one item of a video still list.
void DrawVideoListItem(const DRAWITEMSTRUCT* item);
// The bottom line of an item: the first text trimmed, a blank, the second,
// trimmed again; at most 63 characters.
std::string VideoItemTexts(const RadioInfo& record);
// A thumbnail of tw x th fitted inside the box keeping its proportions and
// centred: the rectangle it is drawn in.
RECT FitVideoThumbnail(const RECT& box, long tw, long th);

// With 1 brings the history to the top, creating it owned by `owner` when
// it is not open; with 0 destroys it. The window kept, null when closed.
HWND ShowToothVideoHistory(int open, HWND owner);
// Shows or hides the history and sets the command bar's check box to match.
void ToggleToothVideoHistory(int check);
INT_PTR ToothVideoHistoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The history's caption for the selected tooth: two digits, a blank for a
// side not chosen; the Universal number in US English.
std::string VideoHistoryCaption(int quadrant, int tooth);
