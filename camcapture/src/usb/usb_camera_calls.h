// The outside USB camera library "DigicamUsb.dll" bound by its 31 names.
// Each call is guarded: a function the library lacks (or no library) does
// nothing and answers 0.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "digicam_usb.h"
#include "win/types.h"

namespace camcapture::usb {

enum class UsbCall {
    Initialize,
    Close,
    BoardConnected,
    GetImage,
    GetImageYUV,
    IsImageGrabbed,
    ModeAuto,
    ModeManu,
    ForceGetImage,
    GetImageLen,
    GetImageRows,
    GetImageColumns,
    GetState,
    GetBoardId,
    SynchroImage,
    GetVideoFormatSel,
    SetVideoFormatSel,
    GetVideoFormatInfo,
    GetFirmwareInfo,
    GetImageFile,
    GetAutofocus,
    SetAutofocus,
    GetVideoSettings,
    SetVideoSettings,
    SetCompactFlashDrive,
    GetArrayOfCompactFlashFile,
    CopyFileToCompactFlash,
    CopyFileFromCompactFlash,
    EraseCompactFlash,
    GetCompactFlashInfo,
    CompactFlashChangeFileAttributes,
    Count
};

// Loads the library when it is not loaded yet and looks up every name.
void BindUsbLibrary();
// Forgets every address and frees the library.
void UnbindUsbLibrary();
bool IsUsbCallBound(UsbCall call);
// Takes these addresses instead of the library's (for a camera library
// that lives in the calling program).
using UsbFunctionTable = std::array<void*, static_cast<std::size_t>(UsbCall::Count)>;
void UseUsbFunctions(const UsbFunctionTable& functions);

WORD UsbInitialize();
void UsbClose();
WORD UsbBoardConnected();
WORD UsbGetImage(BYTE* pixels, DWORD options);
WORD UsbGetImageYuv(BYTE* pixels, DWORD options);
WORD UsbIsImageGrabbed();
DWORD UsbGetImageLen();
WORD UsbGetImageRows();
WORD UsbGetImageColumns();
DWORD UsbGetState();
void UsbSynchroImage();
BYTE UsbGetVideoFormatSel(BYTE* count);
void UsbSetVideoFormatSel(BYTE index);
void UsbGetVideoFormatInfo(BYTE index, WORD* width, WORD* height);
WORD UsbGetFirmwareInfo(std::array<BYTE, 8>& info);
void UsbGetAutofocus(DWORD* mode);
void UsbSetAutofocus(DWORD mode);
WORD UsbGetVideoSettings(BYTE* brightness, BYTE* contrast, BYTE* saturation_u, BYTE* saturation_v,
                         BYTE* hue, int defaults);
WORD UsbSetVideoSettings(BYTE brightness, BYTE contrast, BYTE saturation_u, BYTE saturation_v,
                         BYTE hue);
// The memory card functions.
WORD UsbGetImageFile(BYTE* pixels, BITMAPINFOHEADER* header, const char* path);
void UsbSetCompactFlashDrive(int on);
// The camera's file array: empty when the call fails or is missing.
std::optional<std::vector<digicam_usb::CardFileEntry>> UsbCardFiles();
WORD UsbCopyFileToCard(const char* source, const digicam_usb::CardFileEntry& entry);
WORD UsbCopyFileFromCard(const digicam_usb::CardFileEntry& entry, const char* destination);
WORD UsbEraseCard();
// The card's sizes; zeros when the function is missing.
digicam_usb::CardInfo UsbCardInfo();
WORD UsbChangeCardFileAttributes(const digicam_usb::CardFileEntry& entry, DWORD attributes);
// ModeAuto / ModeManu (the caller keeps the automatic-mode flag).
void UsbModeAutoCall();
void UsbModeManuCall();

} // namespace camcapture::usb
