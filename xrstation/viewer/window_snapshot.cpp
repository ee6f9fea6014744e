/*
 * Copies the window's client area into a bitmap in memory, asks for a file name and writes the
 * copy as an uncompressed BMP. SaveWindowAsBmp drives the sequence: the pixels are copied before
 * the dialog opens, so the dialog cannot appear in the picture. MakeBitmapInfo then builds one
 * buffer holding header and colour table, which WriteBmpFile fills in and writes after the file
 * header. An empty buffer or name passed between the steps means failure or cancel and ends the
 * save quietly.
 */
#include "window_snapshot.h"

#include <algorithm>
#include <cstring>

#include "command_bar.h"
#include "settings_store.h"
#include "win/commdlg.h"
#include "win/files.h"
#include "win/gdi.h"

namespace {

int rounded_bits(int bits) {
    if (bits <= 1) return 1;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    if (bits <= 16) return 16;
    if (bits > 24) return 32;
    return 24;
}

constexpr DWORD kFileHeaderSize = 14;

} // namespace

// Takes the larger of two estimates. At 5 by 2 pixels and 24 bits, loose is 1 * 2 * 24 = 48 and
// rows is 4 * 4 * 2 = 32; at 8 by 10 and 1 bit, loose is 10 but rows, padded to 4 bytes, is 40.
DWORD SnapshotImageSize(const BITMAPINFOHEADER& h) {
    const int bits = rounded_bits(h.biPlanes * h.biBitCount);
    const DWORD width = static_cast<DWORD>(std::max<LONG>(h.biWidth, 0));
    const DWORD height = static_cast<DWORD>(std::max<LONG>(h.biHeight, 0));
    const DWORD loose = (width + 7) / 8 * height * bits;
    const DWORD rows = (width * bits + 31) / 32 * 4 * height;
    return std::max(loose, rows);
}

std::vector<BYTE> MakeBitmapInfo(HWND, HBITMAP bitmap) {
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm)) return {};
    const int bits = rounded_bits(bm.bmPlanes * bm.bmBitsPixel);
    // An 8-bit bitmap gets 256 entries, a buffer of 40 + 1024 bytes; from 24 bits up the header
    // stands alone. GetDIBits fills the table later, in WriteBmpFile.
    const DWORD colours = bits < 24 ? (DWORD{1} << bits) : 0;
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = bm.bmPlanes;
    h.biBitCount = bm.bmBitsPixel;
    h.biCompression = BI_RGB;
    h.biClrUsed = colours;
    h.biSizeImage = SnapshotImageSize(h);
    std::memcpy(info.data(), &h, sizeof h);
    return info;
}

int EndsWithBmp(const std::string& name) {
    if (name.size() < 3) return 0;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    const char* end = name.c_str() + name.size() - 3;
    return lower(end[0]) == 'b' && lower(end[1]) == 'm' && lower(end[2]) == 'p';
}

std::string BmpSaveName(const std::string& chosen) {
    if (chosen.empty()) return {};
    std::string name = chosen;
    if (!EndsWithBmp(name)) {
        const auto slash = name.find_last_of('\\');
        // A dot counts only after the last backslash: "scan.v2" becomes "scan.bmp", while
        // "C:\a.b\scan" keeps its folder and becomes "C:\a.b\scan.bmp".
        const auto dot = name.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
        name += ".bmp";
    }
    if (name.size() >= MAX_PATH) return {};
    return name;
}

std::string AskBmpFileName(HWND owner) {
    char filter[] = "Bitmap(*.bmp)|*.bmp|";
    // The dialog wants strings separated by NULs with an empty one at the end; the last bar and
    // the literal's own terminator make that pair.
    std::replace(std::begin(filter), std::end(filter), '|', '\0');
    char name[MAX_PATH] = "";
    char folder[MAX_PATH] = "";
    ReadSettingString("Export", "Export", folder, sizeof folder);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!GetSaveFileName(&ofn)) return {};
    return BmpSaveName(name);
}

int WriteBmpFile(const std::string& name, std::vector<BYTE>& info, HBITMAP bitmap, HDC dc) {
    if (name.empty() || info.size() < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info.data(), sizeof h);
    // Zeroed: the bytes the image size allows beyond the rows stay 0.
    std::vector<BYTE> bits(h.biSizeImage, 0);
    if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(h.biHeight), bits.data(),
                   reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS))
        return 0;
    // GetDIBits may rewrite the header's fields: the file keeps the sizes made.
    std::memcpy(info.data(), &h, sizeof h);
    HANDLE file = CreateFile(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42; // "BM"
    // The pixels follow both headers and the colour table: offset 54 without a table, 1078 with
    // 256 entries.
    fh.bfOffBits = kFileHeaderSize + static_cast<DWORD>(info.size());
    fh.bfSize = fh.bfOffBits + h.biSizeImage;
    DWORD written = 0;
    const bool ok = WriteFile(file, &fh, kFileHeaderSize, &written, nullptr) && written == kFileHeaderSize &&
                    WriteFile(file, info.data(), static_cast<DWORD>(info.size()), &written, nullptr) &&
                    written == info.size() &&
                    WriteFile(file, bits.data(), static_cast<DWORD>(bits.size()), &written, nullptr) &&
                    written == bits.size();
    CloseHandle(file);
    return ok ? 1 : 0;
}

void SaveWindowAsBmp(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    if (!dc) return;
    HDC memory = CreateCompatibleDC(dc);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would yield
    // another one.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        const BOOL copied = BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        // GetDIBits needs a bitmap that is selected into no DC, so it is taken out before the file
        // is written.
        SelectObject(memory, old);
        if (copied) {
            std::vector<BYTE> info = MakeBitmapInfo(window, bitmap);
            if (!info.empty()) WriteBmpFile(AskBmpFileName(window), info, bitmap, dc);
        }
    }
    ReleaseDC(window, dc);
    if (memory) DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
}
