// WorkstationContext: the process-wide state block of the imaging side of
// the workstation. The shell creates it zero-filled in one moveable global
// block after the main window exists, keeps it locked for the life of the
// program and frees it at exit. The acquisition side, the viewer and the
// shell address its fields by byte offset, so the layout is fixed: packed,
// little-endian, handles as the platform's 32-bit values, rectangles four
// int32, points two. Bytes whose meaning belongs to the acquisition side or
// to the viewer and is not settled yet are reserved arrays named for their
// owner and their offset, so that naming them later moves nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/bitmap_types.h"
#include "win/types.h"

namespace workstation_context {

inline constexpr std::size_t kSize = 11865;
inline constexpr int kQuadrants = 4;
inline constexpr int kTeethPerQuadrant = 8;
inline constexpr int kGammaSteps = 193;
inline constexpr int kSkinHotSpots = 17; // followed by one end entry
inline constexpr int kFolderSize = 256;

} // namespace workstation_context

#pragma pack(push, 1)

// A clickable place of the viewer's small-image skin.
struct SkinHotSpot {
    std::int32_t x;
    std::int32_t y;
    std::int16_t command; // 0: the spot does nothing
};
static_assert(sizeof(SkinHotSpot) == 10);

// The print page of the viewer's printing views (all int32 unless told).
struct PrintPage {
    std::int32_t pageWidth; // tenths of a millimetre; 0 until a printer was measured
    std::int32_t pageHeight;
    std::int32_t boxWidth;
    std::int32_t boxHeight; // with the caption band
    std::int32_t contentWidth;
    std::int32_t contentHeight;
    std::int32_t boxLeft;
    std::int32_t boxTop;
    std::int32_t pagePixelsAcross;
    std::int32_t pagePixelsDown;
    std::int32_t resolutionAcross;
    std::int32_t resolutionDown;
    std::int32_t captionLine;
    std::int32_t captionBand;
    std::int32_t imageCount;
    RECT imageRects[32];
    SIZE imageSizes[32]; // tenths of a millimetre
    std::int32_t unprocessedBesideProcessed;
};
static_assert(sizeof(PrintPage) == 832);

struct WorkstationContext {
    // --- the patient's images (acquisition side) ---
    std::int32_t sessionPatient; // patient number of the image session
    std::uint8_t acquisitionReserved4[2320];
    // Per-tooth record lists: index quadrant * 8 + tooth.
    HGLOBAL xrayLists[32];
    std::uint16_t xrayCounts[32];
    HGLOBAL xrayUntoothedList;
    std::uint16_t xrayUntoothedCount;
    HGLOBAL stillLists[32];
    std::uint16_t stillCounts[32];
    HGLOBAL stillUntoothedList;
    std::uint16_t stillUntoothedCount;
    HGLOBAL currentStillList;
    std::int16_t currentStillIndex;
    std::uint8_t acquisitionReserved2726[4];

    // --- per-tooth image windows ---
    char toothWindowClass[12];
    HWND toothXrayWindows[4][8];
    HWND extraXrayWindow; // the window of images without a tooth
    std::uint8_t acquisitionReserved2874[8];
    HWND toothVideoWindows[4][8];
    HWND extraVideoWindow;
    std::uint8_t viewerReserved3014[8];

    // --- viewer state and the image hand-over ---
    std::uint16_t displayMode; // 0 single, 1 comparison, 2 bitewings, 4 Status, 6 video comparison,
                               // 7 free layout, 8 Pentagon
    std::uint8_t viewerReserved3024[30];
    std::int32_t dragOriginX; // drag origin of an image list
    std::int32_t dragOriginY;
    HGLOBAL currentRecordList; // the record stored last (and shown by a tooth window)
    std::int16_t currentRecordIndex;
    HGLOBAL acquiredDib; // packed bitmap waiting to be stored
    std::int16_t acquiredWidth;
    std::int16_t acquiredHeight;
    std::uint8_t displayLut[256];
    char greyWedgeClass[12];

    // --- the current patient's folders, each ending with a backslash ---
    char patientXrayFolder[256];
    char xrayNumberedFolder[256];
    char xrayArchiveFolder[256];
    char imageFolder[256];
    char imageNumberedFolder[256];
    char imageArchiveFolder[256];

    // --- the shell's texts and the tool windows ---
    char fileMask[2];      // "*"
    char fileExtension[5]; // ".TIF"
    char text225[12];
    char text226[12];
    char text227[16];
    char text228[16];
    char text229[12];
    char text230[12];
    char paneClass[12];
    HWND viewerWindow;
    std::uint8_t viewerReserved4983[20];
    HWND commandBarWindow;
    char commandBarSection[12]; // string 239: placement section of the command bar
    std::uint8_t viewerReserved5019[4];
    HWND acquisitionPanelWindow;
    char acquisitionPanelSection[8]; // "XACQCMD"
    std::uint8_t acquisitionReserved5035[8];
    HWND paletteWindow; // the tools palette
    char reliefClass[12];
    char statusSlotClass[12];
    std::uint8_t viewerReserved5071[8];
    HWND statusWindow;
    HWND freeLayoutWindow;
    HWND allImagesBrowserWindow;
    std::uint8_t acquisitionReserved5091[28];
    HWND toothBrowserWindow;
    char toothBrowserSection[18]; // string 238
    std::int32_t viewerLayout;
    std::int32_t radiographyFilter; // [Radios] "Filter" while radiography mode is on
    std::uint8_t acquisitionReserved5149[8];
    std::int32_t statusAssignmentsChanged; // write the patient record back at the session's end

    // --- the viewer's small-image skin ---
    RECT smallImageFrame;
    POINT lastImagePos[4];
    SkinHotSpot skinHotSpots[workstation_context::kSkinHotSpots + 1];
    std::uint8_t viewerReserved5389[8];
    std::int32_t monitorLive; // the card's monitor source
    std::int16_t sensorOption;
    RECT skinFrame;
    RECT lastImageFrames[4];
    RECT skinArea;

    HINSTANCE bitmapLibrary;
    std::uint8_t acquisitionReserved5503[28];
    char toothPickerClass[6]; // "XSCHM"
    HWND toothPickerWindow;
    std::int16_t toothPickerQuadrant; // hovered tooth, -1 none
    std::int16_t toothPickerTooth;
    std::int32_t fitToPane;
    std::int32_t singleModeFit; // the single pane's fit setting, kept while modes 1 and 2 fit
    HWND videoToothHistoryWindow;
    std::uint8_t acquisitionReserved5557[34];
    RECT cameraWindowRect; // screen rectangle of the camera window
    std::int32_t comparisonEquivalentSize; // 1: the comparison panes get equal shares
    HWND reliefWindow;
    std::uint8_t acquiredImported; // the pending image came from TWAIN or a file
    // The unsharp mask's radius (0 counts as 6) and the large-image filter's
    // gain (FullG), radius (FullR) and threshold.
    std::int32_t unsharpRadius;
    double largeFilterGain;
    double largeFilterRadius;
    double largeFilterThreshold;
    std::uint8_t viewerReserved5644[219];

    // --- printing ---
    PrintPage printPage;
    char radiographSection[4]; // "RVG"
    char stillSection[4];      // "STV"

    std::int16_t gammaSteps[workstation_context::kGammaSteps];
    std::int32_t acquiredExtraOral;
    std::uint8_t panoExpoData[104];
    // --- the application palette and the display lookup table ---
    PALETTEENTRY paletteEntries[256];    // band order: animated grey, false colour, cube, static grey
    std::uint8_t falseColourRgb[256][4]; // red, green, blue, flags
    PALETTEENTRY savedSystemPalette[256];
    PALETTEENTRY animatedEntries[64]; // the current colours of the animated band
    std::uint8_t cubeIndex[256];      // r | g << 3 | b << 6 -> the cube's palette entry
    HPALETTE appPalette;
    std::uint8_t viewerReserved10785[508];

    // --- later viewer and acquisition fields ---
    std::uint32_t imageListProc; // saved procedure of a subclassed image list
    std::uint8_t acquisitionReserved11297[4];
    std::int16_t layoutMode; // free layout 0/1, Status variant 0/1/2
    HGLOBAL tileThumbs[32];  // thumbnails of tiles and Status slots
    std::uint8_t acquisitionReserved11431[4];
    HGLOBAL panoramicStrip; // RadioRef entries
    std::uint16_t panoramicStripCount;
    std::uint8_t acquisitionReserved11441[6];
    HWND videoPanelWindow;
    std::uint32_t videoHistoryListProc; // saved procedure of the video history's list box
    HWND storedStillWindow;
    HWND zoomWindow;
    std::uint8_t viewerReserved11463[12];
    std::int32_t viewerInitIndex; // record index handed to the viewer
    std::uint8_t viewerReserved11479[12];
    HGLOBAL loupeMask;
    HBITMAP loupeBitmap;
    std::int32_t loupeFactor;
    // The four last images shown beside a small image (borrowed thumbnail
    // handles, never freed here) and the slot the next loaded image fills.
    HGLOBAL lastImageThumbs[4];
    std::int16_t lastImageSlot;
    std::int32_t loupeOn;
    std::int32_t mouseTracking; // a press started an action on a pane
    POINT mousePoint;
    POINT mouseLastPoint;
    std::uint8_t viewerReserved11545[254];
    HGLOBAL lastAddedList; // the record added last to the per-tooth lists
    std::int32_t lastAddedIndex;
    std::uint8_t acquisitionReserved11807[8];
    HWND pentagonWindow;
    std::int32_t printFromZoomWindow;
    std::uint8_t levelByte; // sensor exposure level, 0 none
    std::uint8_t viewerReserved11824[4];
    std::int32_t defaultAdjustments[6]; // gamma, contrast, brightness: intra-oral, then panoramic
    std::uint8_t keepAdjustments;
    std::int32_t printAnnotations;
    std::int32_t acquisitionOrientation;
    std::int32_t videoCompareLayout; // 1310 two stills, 1311 four
};

#pragma pack(pop)

// Other parts of the program address these fields by offset.
#define ZW_CONTEXT_AT(field, offset)                                                               \
    static_assert(offsetof(WorkstationContext, field) == (offset), #field)
ZW_CONTEXT_AT(sessionPatient, 0);
ZW_CONTEXT_AT(xrayLists, 2324);
ZW_CONTEXT_AT(xrayCounts, 2452);
ZW_CONTEXT_AT(xrayUntoothedList, 2516);
ZW_CONTEXT_AT(xrayUntoothedCount, 2520);
ZW_CONTEXT_AT(stillLists, 2522);
ZW_CONTEXT_AT(stillCounts, 2650);
ZW_CONTEXT_AT(stillUntoothedList, 2714);
ZW_CONTEXT_AT(stillUntoothedCount, 2718);
ZW_CONTEXT_AT(currentStillList, 2720);
ZW_CONTEXT_AT(currentStillIndex, 2724);
ZW_CONTEXT_AT(toothXrayWindows, 2742);
ZW_CONTEXT_AT(extraXrayWindow, 2870);
ZW_CONTEXT_AT(toothVideoWindows, 2882);
ZW_CONTEXT_AT(extraVideoWindow, 3010);
ZW_CONTEXT_AT(displayMode, 3022);
ZW_CONTEXT_AT(dragOriginX, 3054);
ZW_CONTEXT_AT(dragOriginY, 3058);
ZW_CONTEXT_AT(currentRecordList, 3062);
ZW_CONTEXT_AT(currentRecordIndex, 3066);
ZW_CONTEXT_AT(acquiredDib, 3068);
ZW_CONTEXT_AT(acquiredWidth, 3072);
ZW_CONTEXT_AT(acquiredHeight, 3074);
ZW_CONTEXT_AT(displayLut, 3076);
ZW_CONTEXT_AT(patientXrayFolder, 3344);
ZW_CONTEXT_AT(xrayNumberedFolder, 3600);
ZW_CONTEXT_AT(xrayArchiveFolder, 3856);
ZW_CONTEXT_AT(imageFolder, 4112);
ZW_CONTEXT_AT(imageNumberedFolder, 4368);
ZW_CONTEXT_AT(imageArchiveFolder, 4624);
ZW_CONTEXT_AT(fileMask, 4880);
ZW_CONTEXT_AT(fileExtension, 4882);
ZW_CONTEXT_AT(viewerWindow, 4979);
ZW_CONTEXT_AT(commandBarWindow, 5003);
ZW_CONTEXT_AT(acquisitionPanelWindow, 5023);
ZW_CONTEXT_AT(acquisitionPanelSection, 5027);
ZW_CONTEXT_AT(paletteWindow, 5043);
ZW_CONTEXT_AT(statusWindow, 5079);
ZW_CONTEXT_AT(freeLayoutWindow, 5083);
ZW_CONTEXT_AT(toothBrowserWindow, 5119);
ZW_CONTEXT_AT(radiographyFilter, 5145);
ZW_CONTEXT_AT(statusAssignmentsChanged, 5157);
ZW_CONTEXT_AT(smallImageFrame, 5161);
ZW_CONTEXT_AT(monitorLive, 5397);
ZW_CONTEXT_AT(sensorOption, 5401);
ZW_CONTEXT_AT(toothPickerWindow, 5537);
ZW_CONTEXT_AT(fitToPane, 5545);
ZW_CONTEXT_AT(singleModeFit, 5549);
ZW_CONTEXT_AT(videoToothHistoryWindow, 5553);
ZW_CONTEXT_AT(cameraWindowRect, 5591);
ZW_CONTEXT_AT(comparisonEquivalentSize, 5607);
ZW_CONTEXT_AT(printPage, 5863);
ZW_CONTEXT_AT(printPage.imageCount, 5919);
ZW_CONTEXT_AT(printPage.imageRects, 5923);
ZW_CONTEXT_AT(printPage.imageSizes, 6435);
ZW_CONTEXT_AT(printPage.unprocessedBesideProcessed, 6691);
ZW_CONTEXT_AT(radiographSection, 6695);
ZW_CONTEXT_AT(stillSection, 6699);
ZW_CONTEXT_AT(gammaSteps, 6703);
ZW_CONTEXT_AT(acquiredExtraOral, 7089);
ZW_CONTEXT_AT(panoExpoData, 7093);
ZW_CONTEXT_AT(paletteEntries, 7197);
ZW_CONTEXT_AT(falseColourRgb, 8221);
ZW_CONTEXT_AT(savedSystemPalette, 9245);
ZW_CONTEXT_AT(animatedEntries, 10269);
ZW_CONTEXT_AT(cubeIndex, 10525);
ZW_CONTEXT_AT(appPalette, 10781);
ZW_CONTEXT_AT(imageListProc, 11293);
ZW_CONTEXT_AT(layoutMode, 11301);
ZW_CONTEXT_AT(tileThumbs, 11303);
ZW_CONTEXT_AT(panoramicStrip, 11435);
ZW_CONTEXT_AT(panoramicStripCount, 11439);
ZW_CONTEXT_AT(videoPanelWindow, 11447);
ZW_CONTEXT_AT(videoHistoryListProc, 11451);
ZW_CONTEXT_AT(storedStillWindow, 11455);
ZW_CONTEXT_AT(zoomWindow, 11459);
ZW_CONTEXT_AT(viewerInitIndex, 11475);
ZW_CONTEXT_AT(loupeMask, 11491);
ZW_CONTEXT_AT(loupeBitmap, 11495);
ZW_CONTEXT_AT(loupeFactor, 11499);
ZW_CONTEXT_AT(lastImageThumbs, 11503);
ZW_CONTEXT_AT(lastImageSlot, 11519);
ZW_CONTEXT_AT(loupeOn, 11521);
ZW_CONTEXT_AT(mouseTracking, 11525);
ZW_CONTEXT_AT(lastAddedList, 11799);
ZW_CONTEXT_AT(lastAddedIndex, 11803);
ZW_CONTEXT_AT(pentagonWindow, 11815);
ZW_CONTEXT_AT(printFromZoomWindow, 11819);
ZW_CONTEXT_AT(levelByte, 11823);
ZW_CONTEXT_AT(defaultAdjustments, 11828);
ZW_CONTEXT_AT(keepAdjustments, 11852);
ZW_CONTEXT_AT(printAnnotations, 11853);
ZW_CONTEXT_AT(acquisitionOrientation, 11857);
ZW_CONTEXT_AT(videoCompareLayout, 11861);
#undef ZW_CONTEXT_AT

// Where the fields meet: the grey wedge class name ends where the patient
// folders begin; the shell's texts end where the viewer window begins; the
// step table ends where the extra-oral flag begins.
static_assert(offsetof(WorkstationContext, greyWedgeClass) + 12 == 3344);
static_assert(offsetof(WorkstationContext, paneClass) + 12 == 4979);
static_assert(offsetof(WorkstationContext, gammaSteps) + 2 * workstation_context::kGammaSteps ==
              7089);
static_assert(sizeof(WorkstationContext) == workstation_context::kSize);
