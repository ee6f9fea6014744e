// The mouth window: the modeless dialog of the chart, the day's date, the
// selected tooth and range, the panoramic strip's button and trackbar, the
// video and zoom buttons; its sizing at the chart's proportion, the
// full-screen chart zoom and the tooth picker of the dialogs' tooth fields.
#pragma once

#include "win/types.h"
#include "win/window.h"

inline constexpr char kMouthSection[] = "BoucheMain";
inline constexpr int kMouthTemplate = 123;
inline constexpr int kMouthDateItem = 101;
inline constexpr int kMouthSideViewItem = 103;
inline constexpr int kMouthRadiographyItem = 104;
inline constexpr int kMouthVideoItem = 106;
inline constexpr int kMouthPanoButton = 109;
inline constexpr int kMouthZoomItem = 111;
inline constexpr int kMouthSecondZoomCommand = 125;
inline constexpr int kMouthTrackbar = 134;
inline constexpr int kPanoCaptionString = 31063;
// The chart's extent in chart units, without the margin the library keeps
// on the left (587 - 40).
inline constexpr int kMouthChartUnitsWide = 547;
inline constexpr int kMouthChartUnitsHigh = 319;

INT_PTR MouthWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void InitMouthWindow(HWND window);
// Puts a "bouche" window in place of the template's item 120.
HWND CreateMouthChart(HWND window);
void SizeMouthChart(HWND window, int width, int height);
void KeepMouthAspect(HWND window, WINDOWPOS* proposed);
void SetChartViewAfterRadiography(HWND window);
// The full-screen chart of the command (111 or 125) until a button is
// released or a key pressed.
void ShowChartZoom(int command);

// The sizing rule of the mouth window, without windows.
struct MouthSizing {
    int chartX, chartY; // the chart's top-left in the client
    int frameWidth, frameHeight, captionHeight;
    int screenWidth, screenHeight;
    bool heightLeads; // the last press was on a top or bottom border or corner
};
// The window size that keeps the chart's proportion, from the current
// window size and the size asked for.
SIZE KeepMouthAspectSize(const MouthSizing& sizing, SIZE current, SIZE proposed);
// The trackbar position a scroll code asks for, from position p of maximum m.
int StripScrollPosition(int code, int position, int maximum);

// The tooth picker: opens under the dialog's tooth field (item 198, else
// 106) and returns 1 when it has closed.
int OpenToothPicker(HWND dialog);
void TrackToothPicker(HWND picker, int x, int y, int commit);
// The two-character text of a tooth ("  " for none), Universal in US English.
void ToothFieldText(int quadrant, int tooth, char* out);
