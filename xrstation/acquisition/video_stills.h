// Video stills: storing a frozen, retouched or handed-over 24-bit image as a
// numbered still of the patient's video folder, the still properties dialog,
// the stored-still window and the scaled drawing of a packed bitmap, the
// video command panel beside the camera or stored-still window, retouching
// and printing of a still.
#pragma once

#include <cstdint>

#include "radio_info.h"
#include "win/types.h"

// Resource ids of the language library.
inline constexpr int kVideoPanelTemplate = 763;      // 0x2fb
inline constexpr int kStillPropertiesTemplate = 765; // 0x2fd
// Window property of the camera and stored-still windows: the panel.
inline constexpr UINT kVideoPanelProperty = 100;
// Window property of the stored-still window: the still shown.
inline constexpr UINT kStillBitmapProperty = 500;

// Saving.
// The highest file number of the patient's stills (the 32 tooth lists and
// the list without tooth); 0 without stills.
std::int16_t HighestImageNumber();
// The number of a new still: above the highest, past any number whose
// ".TIF" or ".JPG" already lies in the video folder; 0 when none is left
// up to 32,767.
int NextStillNumber();
// Stores a packed 24-bit bitmap as a new still, with its properties dialog
// when `ask`; the bitmap stays the caller's. 1 when stored and indexed.
int SaveVideoStill(HGLOBAL dib, int ask);
// The frozen image of the camera (or the stored-still window's) as a new
// still.
int SaveFrozenStill(int ask);
// Writes the frozen or retouched image over the current still's file.
int SaveRetouchedStill();
// Procedure of dialog 765: init parameter 0 a new still, 1 the current
// stored still.
INT_PTR StillPropertiesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens the tooth's video image-history window (the right button marked held
// in the thread's keyboard state for the call).
void OpenToothVideoHistory(int quadrant, int tooth);
// Quadrant 0..3 and tooth 0..7 of a record's tooth digits; -1, -1 for none.
void StillToothOf(const char digits[2], int* quadrant, int* tooth);

// Stored stills and their window. The caller makes the still current first.
int ShowStoredStill(const RadioInfo& record);
void LoadStillIntoVideo(HWND camera, const RadioInfo& record);
int ShowStillWithoutCamera(const RadioInfo& record);
int ShowStoredStillWindow(int create, HWND owner);
int LoadStillIntoWindow(HWND window, const RadioInfo& record);
LRESULT StoredStillProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void LayoutStillCaption(HWND window);
// WM_WINDOWPOSCHANGING (a WINDOWPOS) or WM_SIZING (a RECT and the edge).
void KeepStillAspect(HWND window, LPARAM sizeRequest, BOOL fromWindowPosChanging);
// The window size for a still at the window's place: the still plus the
// frame, narrowed to the room left on the right (height scaled alike), then
// lowered to the room left below (width scaled alike).
struct StillWindowFit {
    int stillWidth, stillHeight;
    int left, top;
    int extraWidth, extraHeight; // the frames and the caption
    int frameWidth, frameHeight; // one sizing frame
    int screenWidth, screenHeight;
};
SIZE FitStillWindow(const StillWindowFit& fit);
// The stored-still window's bitmap, null when none.
HGLOBAL StoredStillBitmap();
// Set while a sizing drag that started on the top or bottom edge or a
// corner runs: the width then follows the height.
extern int StillHeightFirst;

// The command panel.
HWND ShowVideoPanel(int create, HWND owner, int templateId);
void ShowStillCaptionItems(HWND window);
void FreezeVideoWindow();
INT_PTR VideoCommandProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HINSTANCE LoadRetoucher();
int RetouchVideoStill(HWND panel);
int PrintVideoStill(int withCaption);
void InvalidateImageWindows();
// Ordinal 12 of the capture library is bound.
bool CanSetFrozenImage();
// Gives the image to the capture library as its frozen image; an image it
// does not take is freed. 1 when taken.
int SetFrozenImage(HGLOBAL image);
// The camera window, else the stored-still window.
HWND StillImageWindow();
// A fresh frame copy from the capture library when it exports one, else
// null with `fromCapture` false.
HGLOBAL FrozenFrameCopy(bool* fromCapture);
