/*
 * Gathers path tests, record blocks, message boxes, packed bitmaps and file dates behind small
 * functions, largely thin wrappers over Windows, the bitmap toolkit and the image operations. They
 * keep no state of their own between calls. Failure shows as 0 or a null handle, and a block made
 * here passes to the caller.
 */
#include "frame_routines.h"

#include "win/user.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "dibkit/dib_toolkit.h"
#include "global_block.h"
#include "image_ops.h"
#include "win/files.h"
#include "win/format_message.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/system_info.h"
#include "win/time.h"
#include "zw/codepage.h"

namespace radfiles {

namespace {

// A null path matches nothing. The dot is not part of the test, so "scanTIF" matches "TIF" as well
// as "scan.tif" does.
int ends_with(LPCSTR path, std::string_view ext) {
    if (!path) return 0;
    const std::string_view p(path);
    return p.size() >= ext.size() && zw::equal_nocase_1252(p.substr(p.size() - ext.size()), ext);
}

} // namespace

int IsJpgPath(LPCSTR path) {
    return ends_with(path, "JPG");
}
int IsTifPath(LPCSTR path) {
    return ends_with(path, "TIF");
}
int IsGifPath(LPCSTR path) {
    return ends_with(path, "GIF");
}
int IsPcxPath(LPCSTR path) {
    return ends_with(path, "PCX");
}

int HasRadioSignature(const RadioInfo& record) {
    return radio_info::has_signature(record) ? 1 : 0;
}

int IsFullRadioInfo(HGLOBAL record) {
    return record && GlobalSize(record) >= radio_info::kSize ? 1 : 0;
}

HGLOBAL NewSignedRadioInfo() {
    HGLOBAL h = GlobalAlloc(GHND, radio_info::kSize);
    if (!h) return nullptr;
    LockedBlock block(h);
    if (block) radio_info::sign(*reinterpret_cast<RadioInfo*>(block.data()));
    return h;
}

void ShowIncompatibleRecord() {
    MessageBox(nullptr, " Application is not compatible with the RADFILES.DLL. \n Abandon.",
               kErrorCaption, MB_ICONINFORMATION);
}

void ShowSystemError(DWORD error) {
    char text[512] = "";
    // Some system messages hold insert marks such as %1. No arguments are passed for them, so they
    // must be ignored or the formatting could fail. A code without a system text is shown by its
    // number.
    if (!FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, sizeof text, nullptr))
        std::snprintf(text, sizeof text, "Error %lu", static_cast<unsigned long>(error));
    MessageBox(nullptr, text, kErrorCaption, MB_ICONINFORMATION);
}

int TiffPathExists(LPCSTR path) {
    if (!path) return 0;
    std::string p = path;
    // The lower limit also keeps the string from being empty when its first and last characters
    // are read below.
    if (p.size() < 3 || p.size() > 261) return 0;
    // FindFirstFile fails on a path that ends in a backslash. "C:\" becomes "C:" here, and the
    // short-path branch then tests it as a drive.
    if (p.back() == '\\') p.pop_back();
    if (p.size() <= 3) {
        // A drive root exists when the system knows the drive (a letter
        // without a drive reports "no root folder", which is no drive).
        const std::string root = std::string(1, p[0]) + ":\\";
        const UINT type = GetDriveType(root.c_str());
        if (type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR) return 1;
    }
    // Keeps Windows from showing its own error box when, for example, a drive holds no disk; the
    // previous mode must come back on every path, so it is restored before the result is tested.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    WIN32_FIND_DATA found;
    HANDLE h = FindFirstFile(p.c_str(), &found);
    SetErrorMode(previous);
    if (h == INVALID_HANDLE_VALUE) return 0;
    FindClose(h);
    return 1;
}

void GetDibInfo(HGLOBAL dib, LONG* width, LONG* height, WORD* bits) {
    if (!dib) {
        if (width) *width = 0;
        if (height) *height = 0;
        if (bits) *bits = 0;
        return;
    }
    GetDibSize(dib, width, height, bits);
}
LONG GetDibWidth(HGLOBAL dib) {
    // The leading :: reaches the toolkit's routine of the same name; without it the function would
    // call itself without end.
    return ::GetDibWidth(dib);
}
LONG GetDibHeight(HGLOBAL dib) {
    return ::GetDibHeight(dib);
}
DWORD GetDibColourCount(const BITMAPINFOHEADER* header) {
    return DibColorCount(header);
}
DWORD GetDibPaletteSize(const BITMAPINFOHEADER* header) {
    return DibColorTableBytes(header);
}
BYTE* GetDibBits(HGLOBAL dib) {
    return LockDibBits(dib);
}
void UnlockIfHandle(HGLOBAL handle) {
    if (handle) GlobalUnlock(handle);
}
int FlipDibRows(HGLOBAL dib) {
    return FlipDib(dib);
}

HGLOBAL TurnQuarterClockwise(const BYTE* pixels, unsigned width, unsigned height) {
    if (!pixels) return nullptr;
    // Rows are padded to a multiple of 4 bytes, so a width of 141 is read as rows of 144; the
    // caller's buffer must hold height rows of that length.
    const std::size_t ws = (std::size_t(width) + 3) & ~std::size_t(3);
    auto turned = radfiles::TurnQuarterClockwise(std::span(pixels, ws * height), width, height);
    return turned.empty() ? nullptr : NewBlock(turned);
}

void TurnHalf(BYTE* pixels, unsigned stride, unsigned height) {
    if (pixels) radfiles::TurnHalf(std::span(pixels, std::size_t(stride) * height), stride, height);
}

int SetFileDateFromText(HANDLE file, LPCSTR text) {
    FILETIME written, dated;
    // The present write time goes in with the text so that the new date can keep the time of day.
    // The handle therefore needs the right to read as well as to change the file's times.
    if (!GetFileTime(file, nullptr, nullptr, &written) || !DateFromText(written, text, dated))
        return 0;
    return SetFileTime(file, nullptr, nullptr, &dated) ? 1 : 0;
}

HWND ActiveWindow() { return GetActiveWindow(); }

} // namespace radfiles
