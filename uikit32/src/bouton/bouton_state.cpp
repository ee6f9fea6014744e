// The BOUTON window words and the library state its instances share.
#include <string>

#include "aspects.h"
#include "bouton.h"
#include "caption_text.h"
#include "library_paths.h"
#include "library_state.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

int living_buttons = 0;
// Made with the first button and deleted with the last; AddLivingButton and RemoveLivingButton
// must therefore be called in pairs.
HBRUSH face_brush{};

constexpr COLORREF kFaceColour = 0x00D5DFE1;

HBRUSH make_face_brush() {
    if (ScreenBitsPerPixel() > 8) return CreateSolidBrush(kFaceColour);
    HBITMAP pattern = LoadBitmap(LibraryModule, MAKEINTRESOURCE(kFacePattern));
    // Without the pattern there is no brush, so SharedFaceBrush can return null.
    if (!pattern) return nullptr;
    HBRUSH brush = CreatePatternBrush(pattern);
    // A pattern brush keeps its own copy of the bitmap, so the bitmap can be deleted at once.
    DeleteObject(pattern);
    return brush;
}

} // namespace

LONG BoutonWord(HWND w, int offset) {
    return GetWindowLong(w, offset);
}
void SetBoutonWord(HWND w, int offset, LONG value) {
    SetWindowLong(w, offset, value);
}
LONG BoutonState(HWND w) {
    return GetWindowLong(w, kWordState);
}
void SetBoutonState(HWND w, LONG state) {
    SetWindowLong(w, kWordState, state);
}
LONG BoutonType(HWND w) {
    return GetWindowLong(w, GWL_STYLE) & kTypeMask;
}
bool IsTabLook(HWND w) {
    return BoutonType(w) == kTypeAutoRadio && (GetWindowLong(w, GWL_STYLE) & kStyleTabLook);
}
bool IsPushType(LONG type) {
    return type == kTypePush || type == kTypeDefPush;
}
bool IsRadioType(LONG type) {
    return type == kTypeRadio || type == kTypeAutoRadio;
}

// Gives null for a stored handle that GDI no longer knows, so callers need not test for a deleted
// bitmap.
HBITMAP BoutonBitmap(HWND w, int offset) {
    HBITMAP bitmap{static_cast<DWORD>(GetWindowLong(w, offset))};
    return bitmap && GetObjectType(bitmap) ? bitmap : HBITMAP{};
}

// The window word owns its bitmap: the old one is deleted unless the same handle is stored again.
// A handle that is not a live GDI object is stored as null.
void ReplaceBoutonBitmap(HWND w, int offset, HBITMAP bitmap) {
    HBITMAP old = BoutonBitmap(w, offset);
    if (old && old != bitmap) DeleteObject(old);
    if (bitmap && !GetObjectType(bitmap)) bitmap = nullptr;
    SetWindowLong(w, offset, static_cast<LONG>(bitmap.value));
}

void AddLivingButton() {
    // The count goes up even when the brush could not be made; another attempt waits until the
    // count has returned to 0.
    if (living_buttons++ == 0 && !face_brush) face_brush = make_face_brush();
}

void RemoveLivingButton() {
    if (living_buttons > 0 && --living_buttons == 0 && face_brush) {
        DeleteObject(face_brush);
        face_brush = nullptr;
    }
}

HBRUSH SharedFaceBrush() {
    return face_brush;
}
int LivingButtons() {
    return living_buttons;
}

std::string BoutonFaceText(HWND w) {
    // Text beyond 511 characters is cut, as the last byte holds the terminating null.
    char text[512] = {};
    GetWindowText(w, text, sizeof text);
    return std::string(ButtonFaceText(text));
}

HFONT BoutonPaintFont(HWND w, bool dialog_aspect) {
    // With skins on the skin's font goes first; the WM_SETFONT font is the fallback when the skin
    // has none.
    if (BackgroundsOn) {
        HFONT aspect = dialog_aspect ? GetAspectFondFont(w) : GetAspectBoutonFont(w);
        if (aspect) return aspect;
    }
    return HFONT{static_cast<DWORD>(GetWindowLong(w, kWordFont))};
}

} // namespace uikit32
