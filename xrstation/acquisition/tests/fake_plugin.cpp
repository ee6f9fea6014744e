// A plug-in for the binding and session tests, built as a sensor plug-in
// (FAKE_ROLE "SENSOR"), as a capture card's plug-in whose ordinal 18 snaps
// a frame ("CARD") and as a video printer library ("PRINTER"). It
// exports every ordinal of its interface; "FAKEPLUG.INI" of the Windows
// folder chooses, in section [<role>]:
//   Exports=2 3 4 ...   the ordinals kept (all when missing)
//   R<ordinal>=n        what an entry answers (1 by default, 0 for 6, 10, 18)
//   Level=n             the byte entry 34 writes (none when missing)
//   Notify=h            each entry first sends WM_COMMAND <ordinal> to the
//                       window of that handle, as a plug-in's wait lets the
//                       host's messages run while it is in a call
// Every call, the attach and the detach are appended to "C:\FAKEPLUG.LOG"
// as "<role> <ordinal> <arguments>", numbers in hexadecimal, texts quoted;
// the sensor's sheet entry 42 logs its thumbnail as an image block with the
// hash of its pixels.
// The printer's page is 900 x 612; its printing entries log an image block
// as "img <width>x<height>x<bits>" (an 8-bit one with ":<darkest>-<brightest>"), a table as "lut" and its 256 bytes in
// hexadecimal, a rectangle as "<left>,<top>,<right>,<bottom>" and a
// caption as "cap <width>x<height>:<n>", written as the one-bit bitmap
// "C:\FAKECAP<n>.BMP" (n counts from 1 in each process); none as "0".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/messages.h"
#include "win/profile.h"
#include "zw/module.h"

namespace {

using U = std::uintptr_t;

constexpr char kIni[] = "FAKEPLUG.INI";
constexpr char kLog[] = "C:\\FAKEPLUG.LOG";

void append(const std::string& line) {
    HANDLE f = CreateFile(kLog, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

DWORD answer(int ordinal) {
    const int fallback = ordinal == 6 || ordinal == 10 || ordinal == 18 ? 0 : 1;
    const std::string key = "R" + std::to_string(ordinal);
    return static_cast<DWORD>(GetPrivateProfileInt(FAKE_ROLE, key.c_str(), fallback, kIni));
}

DWORD record(int ordinal, std::initializer_list<U> args, const char* text = nullptr) {
    if (const UINT window = GetPrivateProfileInt(FAKE_ROLE, "Notify", 0, kIni))
        SendMessage(HWND(window), WM_COMMAND, static_cast<WPARAM>(ordinal), 0);
    std::ostringstream line;
    line << FAKE_ROLE << ' ' << ordinal << std::hex;
    for (U a : args) line << ' ' << a;
    if (text) line << " \"" << text << '"';
    append(line.str());
    return answer(ordinal);
}

// Entries take exactly the types the workstation's wrappers pass (numbers
// as 32-bit values), as the sanitizer checks every call's function type.
template <int O>
DWORD f0() {
    return record(O, {});
}
template <int O>
DWORD f1(DWORD a) {
    return record(O, {a});
}
template <int O>
DWORD f2(DWORD a, DWORD b) {
    return record(O, {a, b});
}
template <int O>
DWORD f3(DWORD a, DWORD b, DWORD c) {
    return record(O, {a, b, c});
}
template <int O>
DWORD f5(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) {
    return record(O, {a, b, c, d, e});
}
template <int O>
DWORD f6(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f) {
    return record(O, {a, b, c, d, e, f});
}
template <int O>
DWORD f9(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f, DWORD g, DWORD h, DWORD i) {
    return record(O, {a, b, c, d, e, f, g, h, i});
}
template <int O>
DWORD f10(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f, DWORD g, DWORD h, DWORD i,
          DWORD j) {
    return record(O, {a, b, c, d, e, f, g, h, i, j});
}
template <int O>
DWORD with_window(HWND window) {
    return record(O, {window.value});
}
template <int O>
HGLOBAL no_image() {
    record(O, {});
    return HGLOBAL();
}
// The card plug-in's snap: the mode recorded, no frame.
[[maybe_unused]] HGLOBAL snap_no_frame(DWORD mode) {
    record(18, {mode});
    return HGLOBAL();
}
[[maybe_unused]] std::string image_text(HGLOBAL image) {
    if (!image) return "0";
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    if (!h) return "img ?";
    std::string text = "img " + std::to_string(h->biWidth) + "x" + std::to_string(h->biHeight) + "x" +
                       std::to_string(h->biBitCount);
    // An 8-bit image's darkest and brightest pixels.
    if (h->biBitCount == 8 && h->biWidth > 0 && h->biHeight > 0) {
        const DWORD colours = h->biClrUsed ? h->biClrUsed : 256;
        const auto* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + colours * 4;
        const LONG stride = (h->biWidth + 3) & ~3;
        int low = 255, high = 0;
        for (LONG y = 0; y < h->biHeight; ++y)
            for (LONG x = 0; x < h->biWidth; ++x) {
                low = std::min<int>(low, bits[y * stride + x]);
                high = std::max<int>(high, bits[y * stride + x]);
            }
        text += ":" + std::to_string(low) + "-" + std::to_string(high);
    }
    GlobalUnlock(image);
    return text;
}

#if FAKE_PRINTER
std::string table_text(const BYTE* table) {
    if (!table) return "0";
    static const char digits[] = "0123456789abcdef";
    std::string text = "lut ";
    for (int i = 0; i < 256; ++i) {
        text += digits[table[i] >> 4];
        text += digits[table[i] & 15];
    }
    return text;
}

// The caption written as a one-bit BMP beside the log.
std::string caption_text(HBITMAP caption) {
    if (!caption) return "0";
    static int written = 0;
    BITMAP bm{};
    if (!GetObject(caption, sizeof bm, &bm)) return "cap ?";
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = bm.bmWidth;
    info.h.biHeight = bm.bmHeight;
    info.h.biPlanes = 1;
    info.h.biBitCount = 1;
    const DWORD stride = (static_cast<DWORD>(bm.bmWidth) + 31) / 32 * 4;
    std::vector<BYTE> rows(stride * static_cast<DWORD>(bm.bmHeight));
    HDC dc = GetDC(HWND());
    GetDIBits(dc, caption, 0, static_cast<UINT>(bm.bmHeight), rows.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(HWND(), dc);
    info.h.biSizeImage = static_cast<DWORD>(rows.size());
    info.h.biClrUsed = 2;
    const int n = ++written;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = 14 + sizeof info;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(rows.size());
    const std::string name = "C:\\FAKECAP" + std::to_string(n) + ".BMP";
    HANDLE f = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (f != INVALID_HANDLE_VALUE) {
        DWORD done = 0;
        WriteFile(f, &fh, 14, &done, nullptr);
        WriteFile(f, &info, sizeof info, &done, nullptr);
        WriteFile(f, rows.data(), static_cast<DWORD>(rows.size()), &done, nullptr);
        CloseHandle(f);
    }
    return "cap " + std::to_string(bm.bmWidth) + "x" + std::to_string(bm.bmHeight) + ":" +
           std::to_string(n);
}

DWORD printed(int ordinal, std::initializer_list<std::string> args) {
    if (const UINT window = GetPrivateProfileInt(FAKE_ROLE, "Notify", 0, kIni))
        SendMessage(HWND(window), WM_COMMAND, static_cast<WPARAM>(ordinal), 0);
    std::string line = std::string(FAKE_ROLE) + " " + std::to_string(ordinal);
    for (const std::string& a : args) line += " " + a;
    append(line);
    return answer(ordinal);
}

std::string mode16(DWORD v) {
    return std::to_string(static_cast<std::int16_t>(v & 0xFFFF));
}

DWORD page_dimension(std::uint16_t* width, std::uint16_t* height) {
    if (width) *width = 900;
    if (height) *height = 612;
    return record(12, {});
}
DWORD print_image(HGLOBAL image, DWORD width, DWORD height, const BYTE* table, HBITMAP caption) {
    return printed(11, {image_text(image), mode16(width), mode16(height), table_text(table),
                        caption_text(caption)});
}
DWORD print_planche(const HGLOBAL* images, HBITMAP caption) {
    std::string cells;
    for (int i = 0; i < 20; ++i) cells += (i ? "," : "") + image_text(images[i]);
    return printed(15, {cells, caption_text(caption)});
}
DWORD print_stv_image(HGLOBAL image, DWORD width, DWORD height, const BYTE* table,
                      HBITMAP caption) {
    return printed(20, {image_text(image), mode16(width), mode16(height), table_text(table),
                        caption_text(caption)});
}
DWORD print_by_twing(const HGLOBAL* images, const RECT* rectangles, HBITMAP caption) {
    std::vector<std::string> args;
    for (int i = 0; i < 4; ++i) {
        const RECT& r = rectangles[i];
        args.push_back(image_text(images[i]) + " " + std::to_string(r.left) + "," +
                       std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                       std::to_string(r.bottom));
    }
    return printed(17, {args[0], args[1], args[2], args[3], caption_text(caption)});
}
DWORD print_comp_image(HGLOBAL first, DWORD width, DWORD height, const BYTE* table, HGLOBAL second,
                       DWORD second_width, DWORD second_height, const BYTE* second_table,
                       HBITMAP caption) {
    return printed(19, {image_text(first), mode16(width), mode16(height), table_text(table),
                        image_text(second), mode16(second_width), mode16(second_height),
                        table_text(second_table), caption_text(caption)});
}
DWORD print_afnor_image(HGLOBAL first, DWORD width, DWORD height, const BYTE* table, HBITMAP caption,
                        HGLOBAL second, DWORD second_width, DWORD second_height,
                        const BYTE* second_table, HBITMAP second_caption) {
    return printed(21, {image_text(first), mode16(width), mode16(height), table_text(table),
                        caption_text(caption), image_text(second), mode16(second_width),
                        mode16(second_height), table_text(second_table),
                        caption_text(second_caption)});
}
#endif
[[maybe_unused]] DWORD display_image(HGLOBAL image, DWORD mode, DWORD zoom, DWORD zoom2,
                                     DWORD zoom3, const void*, const BYTE*, DWORD last) {
    return record(41, {image.value, mode, zoom, zoom2, zoom3, last});
}
// The FNV-1a hash of an image block's pixel rows, "#<hex>" ("" for none).
[[maybe_unused]] std::string pixels_hash(HGLOBAL image) {
    const auto* h = image ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(image)) : nullptr;
    if (!h) return "";
    const DWORD colours = h->biBitCount <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount) : 0;
    const auto* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + colours * 4;
    const DWORD stride = (static_cast<DWORD>(h->biWidth) * h->biBitCount + 31) / 32 * 4;
    std::uint32_t hash = 2166136261u;
    for (DWORD i = 0; i < stride * static_cast<DWORD>(std::max<LONG>(h->biHeight, 0)); ++i)
        hash = (hash ^ bits[i]) * 16777619u;
    GlobalUnlock(image);
    std::ostringstream text;
    text << " #" << std::hex << hash;
    return text.str();
}

// The thumbnail logged as its image block ("img ..." and the hash of its
// pixels, or "0"), then the slot.
[[maybe_unused]] DWORD add_to_status(HGLOBAL thumbnail, DWORD slot, const BYTE*) {
    if (const UINT window = GetPrivateProfileInt(FAKE_ROLE, "Notify", 0, kIni))
        SendMessage(HWND(window), WM_COMMAND, 42, 0);
    std::ostringstream line;
    line << FAKE_ROLE << " 42 " << image_text(thumbnail) << pixels_hash(thumbnail) << ' ' << std::hex << slot;
    append(line.str());
    return answer(42);
}

[[maybe_unused]] DWORD set_patient_name(const char* name) {
    return record(9, {}, name);
}

[[maybe_unused]] DWORD image_level(BYTE* level) {
    const int value = static_cast<int>(GetPrivateProfileInt(FAKE_ROLE, "Level", -1, kIni));
    record(34, {*level});
    if (value >= 0) *level = static_cast<BYTE>(value);
    return 1;
}

// The exports of the role; names "o<ordinal>" so that they can be withheld.
#define FAKE_EXPORT(o, f)                                                                          \
    { o, "o" #o, reinterpret_cast<void*>(&f) }

BOOL WINAPI fake_main(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        append(std::string(FAKE_ROLE) + " detach");
        return TRUE;
    }
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    append(std::string(FAKE_ROLE) + " attach");
    char kept[256] = "";
    if (GetPrivateProfileString(FAKE_ROLE, "Exports", "\x01", kept, sizeof kept, kIni) &&
        kept[0] != '\x01') {
        std::set<int> keep;
        std::istringstream in(kept);
        for (int o; in >> o;) keep.insert(o);
        for (int o = 1; o <= 42; ++o)
            if (!keep.count(o)) zw::withhold_export(instance, ("o" + std::to_string(o)).c_str());
    }
    return TRUE;
}

} // namespace

#if FAKE_PRINTER
ZW_MODULE_EXPORTS(FAKE_EXPORT(11, print_image), FAKE_EXPORT(12, page_dimension),
                  FAKE_EXPORT(13, f0<13>), FAKE_EXPORT(15, print_planche), FAKE_EXPORT(16, f1<16>),
                  FAKE_EXPORT(17, print_by_twing), FAKE_EXPORT(19, print_comp_image),
                  FAKE_EXPORT(20, print_stv_image), FAKE_EXPORT(21, print_afnor_image))
#elif FAKE_CARD
// A capture card's plug-in: 18 is SnapFrame.
ZW_MODULE_EXPORTS(FAKE_EXPORT(2, with_window<2>), FAKE_EXPORT(3, f0<3>), FAKE_EXPORT(4, f1<4>),
                  FAKE_EXPORT(8, f1<8>), FAKE_EXPORT(9, set_patient_name),
                  FAKE_EXPORT(10, no_image<10>), FAKE_EXPORT(18, snap_no_frame),
                  FAKE_EXPORT(19, f6<19>), FAKE_EXPORT(20, f0<20>), FAKE_EXPORT(34, image_level),
                  FAKE_EXPORT(41, display_image), FAKE_EXPORT(42, add_to_status))
#else
// 18 and 20 as the driver types call them (GrabRVGPCIImage, RefreshPlanche);
// 30 is the set-up dialog (its owner logged).
ZW_MODULE_EXPORTS(FAKE_EXPORT(2, with_window<2>), FAKE_EXPORT(3, f0<3>), FAKE_EXPORT(4, f1<4>),
                  FAKE_EXPORT(5, f0<5>), FAKE_EXPORT(6, f0<6>), FAKE_EXPORT(7, f0<7>),
                  FAKE_EXPORT(8, f1<8>), FAKE_EXPORT(9, set_patient_name),
                  FAKE_EXPORT(10, no_image<10>), FAKE_EXPORT(11, f0<11>), FAKE_EXPORT(12, f0<12>),
                  FAKE_EXPORT(14, f0<14>), FAKE_EXPORT(15, f0<15>), FAKE_EXPORT(16, f0<16>),
                  FAKE_EXPORT(17, f0<17>), FAKE_EXPORT(18, with_window<18>),
                  FAKE_EXPORT(19, f6<19>), FAKE_EXPORT(20, f0<20>), FAKE_EXPORT(21, f0<21>),
                  FAKE_EXPORT(30, with_window<30>), FAKE_EXPORT(34, image_level),
                  FAKE_EXPORT(41, display_image), FAKE_EXPORT(42, add_to_status))
#endif
ZW_MODULE_ENTRY(fake_main)
