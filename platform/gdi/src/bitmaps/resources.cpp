// LoadBitmap, LoadIcon, LoadCursor, LoadImage and friends: pictures from a
// module's resources (through the modules layer) and from .bmp, .ico and
// .cur files (through the files layer), and the predefined ones.
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "icons.h"
#include "objects.h"
#include "packed_dib.h"
#include "pixels.h"
#include "pictures.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/resources.h"
#include "zw/bmp_file.h"
#include "zw/codepage.h"
#include "zw/icon_group.h"

using namespace zw::gdi;

namespace {

bool is_int(LPCSTR name) { return IS_INTRESOURCE(name); }
// An integer resource name carries its id in the low 16 bits of the pointer value.
unsigned int_of(LPCSTR name) { return static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name) & 0xFFFF); }

// The span points at the locked resource itself, with no copy made here. Each failure gives an
// empty span, and the callers choose the error code.
std::span<const std::uint8_t> resource_bytes(HINSTANCE module, LPCSTR name, LPCSTR type) {
    HRSRC r = FindResource(module, name, type);
    if (!r) return {};
    HGLOBAL g = LoadResource(module, r);
    const void* p = g ? LockResource(g) : nullptr;
    if (!p) return {};
    return {static_cast<const std::uint8_t*>(p), SizeofResource(module, r)};
}

bool read_whole_file(LPCSTR path, std::vector<std::uint8_t>& out) {
    HANDLE f = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (f == INVALID_HANDLE_VALUE || !f) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(f, &high);
    // GetFileSize answers 0xFFFFFFFF on failure, and a non-zero high part means 4 GB or more. The
    // limit of 64 << 20 is 67108864 bytes, checked before the buffer is sized.
    bool ok = high == 0 && size != 0xFFFFFFFFu && size <= (64u << 20);  // pictures, not archives
    if (ok) {
        out.resize(size);
        DWORD got = 0;
        // A short read counts as a failure, so callers do not parse a buffer with an unread tail.
        ok = ReadFile(f, out.data(), size, &got, nullptr) && got == size;
    }
    CloseHandle(f);
    // Set after CloseHandle so that closing cannot replace it. A file that could not be opened
    // returned earlier and keeps the error from CreateFile.
    if (!ok) SetLastError(ERROR_INVALID_DATA);
    return ok;
}

// Icons and cursors loaded from a module are shared: loading them again
// gives the same handle, and DestroyIcon leaves them alone.
using SharedKey = std::tuple<std::uint32_t, std::string, bool, int, int>;
// The map lives as long as the process and entries are not removed from it, so a handle found here
// has to be checked with find_icon before use.
std::map<SharedKey, HICON>& shared_icons() {
    static std::map<SharedKey, HICON> map;
    return map;
}

SharedKey key_of(HINSTANCE module, LPCSTR name, bool icon, int w, int h) {
    // Ids and names share one string field: id 101 becomes "#101", while text names go through
    // fold_1252. The size is part of the key too, so one name asked for at two sizes gives two
    // handles.
    std::string n = is_int(name) ? "#" + std::to_string(int_of(name)) : zw::fold_1252(name);
    return {module.value, n, icon, w, h};
}

// Keeps unknown ids away from stock_cursor, which would draw the arrow for them. The accepted
// ranges are 32512 to 32516, 32640 to 32646 and 32648 to 32651.
bool is_predefined_cursor(unsigned id) {
    return (id >= 32512 && id <= 32516) || id == 32640 || id == 32641 || (id >= 32642 && id <= 32646) ||
           (id >= 32648 && id <= 32651);
}
bool is_predefined_icon(unsigned id) { return id >= 32512 && id <= 32517; }

// Without a module only predefined ids are served. Otherwise the group resource is read first, the
// best entry for the size is picked from it, and that entry's id leads to the image resource.
HICON load_icon_resource(HINSTANCE module, LPCSTR name, bool icon, int w, int h, UINT flags) {
    if (!module) {
        if (!is_int(name)) return HICON();
        unsigned id = int_of(name);
        if (icon) return is_predefined_icon(id) ? stock_icon(id) : HICON();
        return is_predefined_cursor(id) ? stock_cursor(id) : HICON();
    }
    SharedKey key = key_of(module, name, icon, w, h);
    bool shared = (flags & LR_SHARED) != 0;
    if (shared) {
        auto it = shared_icons().find(key);
        // The remembered handle may have gone since it was stored; then the icon is loaded again
        // and the map entry replaced.
        if (it != shared_icons().end() && find_icon(it->second)) return it->second;
    }
    auto group_bytes = resource_bytes(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    if (group_bytes.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return HICON();
    }
    auto group = zw::parse_icon_group(group_bytes);
    if (!group) {
        SetLastError(ERROR_INVALID_DATA);
        return HICON();
    }
    const zw::IconGroupEntry* entry = zw::best_icon_entry(*group, w, h, (flags & LR_MONOCHROME) != 0);
    if (!entry) return HICON();
    auto image = resource_bytes(module, MAKEINTRESOURCE(entry->id), icon ? RT_ICON : RT_CURSOR);
    if (image.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return HICON();
    }
    HICON result;
    if (icon) {
        result = icon_from_image(image, true, POINT{0, 0}, w, h);
    } else {
        // A cursor resource carries its hotspot in front of the image, so it is split off before
        // the rest is read as an ordinary icon image.
        auto cur = zw::parse_cursor_image(image);
        if (!cur) return HICON();
        result = icon_from_image(cur->image, false, POINT{cur->hotspot_x, cur->hotspot_y}, w, h);
    }
    if (!result) {
        SetLastError(ERROR_INVALID_DATA);
        return HICON();
    }
    // Only a finished icon is remembered, so a failed load is tried afresh next time. The mark on
    // the object is what makes DestroyIcon leave it alone.
    if (shared) {
        if (IconObject* o = find_icon(result)) o->shared = true;
        shared_icons()[key] = result;
    }
    return result;
}

// File and resource differ only in how the bytes are found; both readers deliver a packed DIB in
// the same result type, and the rest is common.
HBITMAP load_bitmap(HINSTANCE module, LPCSTR name, UINT flags) {
    std::vector<std::uint8_t> file;
    bmp::ReadResult read;
    if (flags & LR_LOADFROMFILE) {
        if (!read_whole_file(name, file)) return HBITMAP();
        read = bmp::read_bmp(file);
    } else {
        auto bytes = resource_bytes(module, name, RT_BITMAP);
        if (bytes.empty()) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return HBITMAP();
        }
        read = bmp::read_packed_dib(bytes);
    }
    if (!read.ok()) {
        SetLastError(ERROR_INVALID_DATA);
        return HBITMAP();
    }
    // When both flags are given, the DIB section wins over monochrome.
    BitmapKind kind = (flags & LR_CREATEDIBSECTION) ? BitmapKind::DibSection
                      : (flags & LR_MONOCHROME)     ? BitmapKind::Monochrome
                                                    : BitmapKind::Screen;
    return bitmap_from_dib(read.dib, kind);
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    if (!instance || !name) return HBITMAP();  // no built-in system bitmaps
    return load_bitmap(instance, name, 0);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!name) return HICON();
    // Size 0 x 0 keeps the chosen image's own size, and LR_SHARED makes a repeated load return the
    // same handle.
    return load_icon_resource(instance, name, true, 0, 0, LR_SHARED);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!name) return HCURSOR();
    return load_icon_resource(instance, name, false, 0, 0, LR_SHARED);
}

HCURSOR LoadCursorFromFileA(LPCSTR file) {
    std::vector<std::uint8_t> bytes;
    if (!file || !read_whole_file(file, bytes)) return HCURSOR();
    // Not entered in the shared map, so each call makes a new cursor. With no size given, the
    // entry nearest 32 x 32 is chosen and left unscaled.
    return icon_from_file_bytes(bytes, false, 0, 0, false);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HANDLE();
    }
    // Only sizes left at 0 are filled in, so a width of 48 with height 0 becomes 48 x 32. Without
    // the flag a 0 reaches the loaders, which then keep the image's own size.
    if ((flags & LR_DEFAULTSIZE) && type != IMAGE_BITMAP) {
        if (width == 0) width = 32;
        if (height == 0) height = 32;
    }
    switch (type) {
    case IMAGE_BITMAP: return HANDLE(load_bitmap(instance, name, flags).value);
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
        bool icon = type == IMAGE_ICON;
        if (flags & LR_LOADFROMFILE) {
            std::vector<std::uint8_t> bytes;
            if (!read_whole_file(name, bytes)) return HANDLE();
            return HANDLE(icon_from_file_bytes(bytes, icon, width, height, (flags & LR_MONOCHROME) != 0).value);
        }
        return HANDLE(load_icon_resource(instance, name, icon, width, height, flags).value);
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return HANDLE();
    }
}

// The bytes are a single image, not a group or a file. The version and the flags are unnamed
// because they play no part in the result.
HICON CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD, int width, int height, UINT) {
    if (!bits || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    std::span<const std::uint8_t> bytes(bits, size);
    if (icon) return icon_from_image(bytes, true, POINT{0, 0}, width, height);
    auto cur = zw::parse_cursor_image(bytes);
    if (!cur) return HICON();
    return icon_from_image(cur->image, false, POINT{cur->hotspot_x, cur->hotspot_y}, width, height);
}

HICON CreateIconFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD version) {
    return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, 0);
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
    if (type == IMAGE_BITMAP) {
        BitmapObject* b = find_bitmap(HBITMAP(image.value));
        if (!b) return HANDLE();
        if (b->shadowed) b->pull();
        // A size of 0 or less takes the source's own, each dimension for itself.
        int w = width > 0 ? width : b->surface->width(), h = height > 0 ? height : b->surface->height();
        HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
        HBITMAP out;
        // One-bit output comes first: asked for by flag, or kept because the source is one-bit.
        // Next comes a 32-bit DIB section, also for a source that is one, and otherwise the
        // screen's format.
        if (flags & LR_MONOCHROME || b->surface->bits_per_pixel() == 1)
            out = CreateBitmap(w, h, 1, 1, nullptr);
        else if ((flags & LR_CREATEDIBSECTION) || b->dib_section) {
            BITMAPINFO bi{};
            bi.bmiHeader = packed_dib::make_header(w, h, 32);
            void* bits = nullptr;
            out = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, HANDLE(), 0);
        } else
            out = CreateCompatibleBitmap(screen, w, h);
        HGDIOBJ o1 = SelectObject(src, HBITMAP(image.value));
        bool selected_elsewhere = !o1;
        HGDIOBJ o2 = SelectObject(dst, out);
        if (!selected_elsewhere) {
            // COLORONCOLOR drops surplus rows and columns when shrinking; the default mode would
            // combine them with AND and darken the picture.
            SetStretchBltMode(dst, COLORONCOLOR);
            StretchBlt(dst, 0, 0, w, h, src, 0, 0, b->surface->width(), b->surface->height(), SRCCOPY);
            SelectObject(src, o1);
        }
        // The new bitmap has to leave the memory DC before it is handed out, since a bitmap can be
        // selected into only one DC at a time. The source was put back above for the same reason,
        // and because a selected bitmap cannot be deleted.
        SelectObject(dst, o2);
        DeleteDC(src);
        DeleteDC(dst);
        DeleteDC(screen);
        if (flags & LR_COPYDELETEORG) DeleteObject(HBITMAP(image.value));
        return HANDLE(out.value);
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        HICON copy = CopyIcon(HICON(image.value));
        IconObject* ic = find_icon(copy);
        // The size is changed on the copy, not on the caller's icon. The scaled planes are new
        // surfaces put in place of the old ones, so anyone else holding the old surfaces sees no
        // change.
        if (ic && ((width > 0 && width != ic->width) || (height > 0 && height != ic->height))) {
            int nw = width > 0 ? width : ic->width, nh = height > 0 ? height : ic->height;
            auto scale = [&](const Surface& s) {
                auto out = std::make_shared<Surface>(nw, nh, s.bits_per_pixel());
                for (int r = 0; r < nh; ++r)
                    for (int c = 0; c < nw; ++c) write_pixel(*out, c, r, read_pixel(s, c * ic->width / nw, r * ic->height / nh));
                return out;
            };
            ic->mask = scale(*ic->mask);
            ic->image = scale(*ic->image);
            // The hotspot and both scale calls read the old width and height from the object, so
            // these two fields are updated last. From 32 to 64, column 63 reads 63 * 32 / 64 = 31
            // and a hotspot at 10 moves to 20.
            ic->hotspot = POINT{ic->hotspot.x * nw / ic->width, ic->hotspot.y * nh / ic->height};
            ic->width = nw;
            ic->height = nh;
        }
        if (flags & LR_COPYDELETEORG) DestroyIcon(HICON(image.value));
        return HANDLE(copy.value);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return HANDLE();
}
