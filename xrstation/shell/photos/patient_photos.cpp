/*
 * Decodes patient photos on demand and caches them as properties of the window that shows them.
 * PaintPhotoPanel gets slot 0 through GetPhotoDib, which looks up the recorded path and decodes
 * the file on first use. RefreshPhotoPanel frees the cached images and invalidates the window, so
 * the next paint reads the current patient's record afresh. It must therefore run after the
 * current patient changes, or the former photo stays.
 */
#include "patient_photos.h"

#include <string>

#include "file_checks.h"
#include "frame_drawing.h"
#include "pane_tools.h"
#include "patient_store.h"
#include "photo_import.h"
#include "photo_records.h"
#include "shared_gdi.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/window.h"

namespace {

// Slot n's image is the window's property 0x0EFE + n.
constexpr WORD kPhotoImageAtom = 0x0EFE;
constexpr char kReadMarker[] = "ZwPhotoRead";
constexpr int kHideBox = 2002;
constexpr int kFirstSlotRadio = 1000;

LPCSTR image_property(int slot) {
    // Slot 2, for example, uses atom 0x0F00.
    return MAKEINTATOM(kPhotoImageAtom + slot);
}

bool valid_slot(int slot) {
    // recorded_path indexes the record's paths without a check of its own and relies on this one.
    return slot >= 0 && slot < kPhotoSlots;
}

// The current patient's recorded path of the slot, resolved; empty without one.
std::string recorded_path(int slot) {
    // The path is copied into a string before the record's block is unlocked and freed.
    HGLOBAL block = LoadPhotoRecord(CurrentPatient.patient.number);
    if (!block) return {};
    std::string path;
    if (const auto* record = static_cast<const PhotoRecord*>(GlobalLock(block))) {
        path = RecordedPhotoPath(record->paths[slot]);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return path;
}

void forget_images(HWND window) {
    for (int slot = 0; slot < kPhotoSlots; ++slot) {
        HGLOBAL image = RemoveProp(window, image_property(slot));
        if (image) GlobalFree(image);
    }
    RemoveProp(window, kReadMarker);
}

} // namespace

// The returned block stays the window's: callers must not free it, nor keep it past a refresh.
HGLOBAL GetPhotoDib(HWND window, int slot) {
    if (!valid_slot(slot)) return nullptr;
    if (HGLOBAL cached = GetProp(window, image_property(slot))) return cached;
    if (GetProp(window, kReadMarker)) return nullptr;
    const std::string path = recorded_path(slot);
    // A photo not there yet is looked for again at the next paint.
    if (path.empty() || !FileExists(path.c_str())) return nullptr;
    // The value only has to differ from null, which is what GetProp returns for a missing
    // property.
    SetProp(window, kReadMarker, HANDLE(1));
    HGLOBAL image = DecodePhotoFile(path);
    if (image) SetProp(window, image_property(slot), image);
    return image;
}

RECT PhotoSlotRect(HWND window) {
    RECT area{};
    HWND neighbour = GetDlgItem(window, kPhotoNeighbourItem);
    // Without the neighbour the area is empty, and PaintPhotoPanel then draws nothing.
    if (!neighbour) return area;
    RECT item{}, client{};
    GetWindowRect(neighbour, &item);
    // The rectangle is passed as two points, so both corners go from screen to client coordinates.
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT*>(&item), 2);
    GetClientRect(window, &client);
    area = {item.right + 2, item.top, client.right - 2, item.bottom};
    return area;
}

int PaintPhotoPanel(HWND window, HDC dc) {
    if (!IsPhotoShown()) return 0;
    HGLOBAL image = GetPhotoDib(window, 0);
    RECT area = PhotoSlotRect(window);
    InflateRect(&area, -1, -1);
    const int x = area.left, y = area.top;
    int aw = area.right - area.left, ah = area.bottom - area.top;
    long w = 0, h = 0;
    if (image) {
        if (const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image))) {
            w = header->biWidth;
            // A negative height marks a bitmap stored top-down; its size is the absolute value.
            h = header->biHeight < 0 ? -long(header->biHeight) : header->biHeight;
            GlobalUnlock(image);
        }
    }
    if (!image || w <= 0 || h <= 0 || aw <= 0 || ah <= 0) return 1;
    using Wide = long long;
    // Comparing cross products finds the limiting side without fractions: for a 200 by 100 area
    // and a 300 by 300 image, 60000 is not below 30000, so the height stays 100 and the width
    // becomes 100. The wide type keeps the products from overflowing.
    if (Wide(aw) * h < Wide(ah) * w)
        ah = int(Wide(aw) * h / w);
    else
        aw = int(Wide(ah) * w / h);
    DrawDibScaled(dc, image, 0, 0, int(w), int(h), x, y, aw, ah);
    // Both frames are drawn after the photo and cover its two outermost pixel rings.
    RECT frame{x, y, x + aw, y + ah};
    DrawFrame3DPens(dc, &frame, kSilver, kWhite);
    InflateRect(&frame, -1, -1);
    DrawFrame3DPens(dc, &frame, kGrey, kSilver);
    return 1;
}

int RefreshPhotoPanel(HWND window) {
    HGLOBAL record = LoadPhotoRecord(CurrentPatient.patient.number);
    if (!record) LoadPhotoMask();
    CheckDlgButton(window, kHideBox, IsPhotoShown() ? BST_UNCHECKED : BST_CHECKED);
    forget_images(window);
    CheckRadioButton(window, kFirstSlotRadio, kFirstSlotRadio + kPhotoSlots - 1, kFirstSlotRadio);
    InvalidateRect(window, nullptr, TRUE);
    if (!record) return 0;
    GlobalFree(record);
    return 1;
}

int SavePhotoMask(HWND, BOOL hidden) {
    return SavePhotoMask(CurrentPatient.patient.number, 0, hidden);
}
