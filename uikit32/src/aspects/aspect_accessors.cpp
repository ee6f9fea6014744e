// Field accessors: the rule by which a window finds the record that
// applies to it, written once for every field.
#include "aspects.h"
#include "global_lock.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/user.h"

namespace uikit32 {
namespace {

// Finds the AspectRecord that applies to a window for one kind of control and reads or writes a
// single field of it through a member pointer. Records live in two places: one shared record per
// kind, and a block of records held as a property on a dialog. The kind's global flag chooses
// between them, with an exception for OwnDialog on reads. The accessors only bind kind, field,
// fallback and sometimes a Rule that alters the lookup. Reads never create a block; the first
// write to a dialog without one does.
enum class Rule { Plain, ListColour, ButtonShape, SaisieType };

// The order of the tests matters: the two fallback rules come first and so override even the
// shared record. T is deduced from both the field and the fallback, which must therefore agree
// unless the caller names T.
template <class T>
T get_field(HWND w, AspectKind kind, T AspectRecord::*field, T fallback, Rule rule = Rule::Plain) {
    if (rule == Rule::ListColour && !BackgroundsOn) return fallback;
    // Compares the direct parent only, so a button nested deeper in OwnDialog goes through the
    // normal lookup.
    if (rule == Rule::ButtonShape && OwnDialog && w && GetParent(w) == OwnDialog) return fallback;
    bool global = AspectGlobalFlag(kind) != 0;
    if (rule == Rule::SaisieType) {
        // Here a set flag wins even inside OwnDialog, unlike the branch below.
        if (global || !w) return GlobalAspect(kind).*field;
    } else if (global && GetOwnerDialog(w) != OwnDialog) {
        // Windows of OwnDialog skip this return and go on to their dialog's block although the
        // flag is set.
        return GlobalAspect(kind).*field;
    }
    if (!w) return GlobalAspect(kind).*field;
    HWND d = IsAspectControl(w) ? GetOwnerDialog(w) : w;
    Locked<DlgAspectsBlock> block(DlgAspectsOf(d));
    // The fallback stands in for a missing block only; a block that exists gives its stored value,
    // even 0.
    if (!block) return fallback;
    // The numeric value of AspectKind is the index into the block. The field is copied out before
    // `block` is destroyed.
    return block->records[static_cast<int>(kind)].*field;
}

// The system colour a list field falls back to.
COLORREF sys(int index) {
    // Callers pass this as an argument, so the system is asked on each call, even when a record
    // then supplies the colour.
    return GetSysColor(index);
}

template <class T>
void set_field(HWND w, AspectKind kind, T AspectRecord::*field, T value) {
    // Writes make no exception for OwnDialog: with the flag set, the shared record changes
    // whichever window is given.
    if (AspectGlobalFlag(kind) || !w) {
        GlobalAspect(kind).*field = value;
        return;
    }
    HWND d = IsAspectControl(w) ? GetOwnerDialog(w) : w;
    if (!d) return;
    HGLOBAL h = DlgAspectsOf(d);
    if (!h) {
        // GHND zeroes the block, so after this first write the fields not yet set read as 0 rather
        // than as their fallback: setting only Fond's color1 makes the stored Bouton frame 0, not
        // 1.
        h = GlobalAlloc(GHND, sizeof(DlgAspectsBlock));
        SetProp(d, MAKEINTATOM(PROP_ASPECTS), h);
        if (!h) return;
    }
    Locked<DlgAspectsBlock> block(h);
    if (block) block->records[static_cast<int>(kind)].*field = value;
}

constexpr auto F = AspectKind::Fond;
constexpr auto B = AspectKind::Bouton;
constexpr auto S = AspectKind::Saisie;
constexpr auto L = AspectKind::Liste;
using R = AspectRecord;

} // namespace

// Returns null alike for no dialog, no property and the kNoAspectsBlock marker. A reader then
// takes its fallback, while set_field puts a new block in the marker's place.
HGLOBAL DlgAspectsOf(HWND dialog) {
    if (!dialog) return nullptr;
    HGLOBAL h = GetProp(dialog, MAKEINTATOM(PROP_ASPECTS));
    if (h.value == kNoAspectsBlock) return nullptr;
    return h;
}

int GetAspectFondType(HWND w) {
    return get_field(w, F, &R::type, 0);
}
void SetAspectFondType(HWND w, int v) {
    set_field(w, F, &R::type, v);
}
int GetAspectBoutonType(HWND w) {
    return get_field(w, B, &R::type, 0);
}
void SetAspectBoutonType(HWND w, int v) {
    set_field(w, B, &R::type, v);
}
int GetAspectSaisieType(HWND w) {
    return get_field(w, S, &R::type, 0, Rule::SaisieType);
}
void SetAspectSaisieType(HWND w, int v) {
    set_field(w, S, &R::type, v);
}
int GetAspectListeType(HWND w) {
    return get_field(w, L, &R::type, 0);
}
void SetAspectListeType(HWND w, int v) {
    set_field(w, L, &R::type, v);
}

// T is named because nullptr alone would deduce a different type from the field's. The caller gets
// the record's own handle, not a copy of the image.
HGLOBAL GetAspectFondDib(HWND w) {
    return get_field<HGLOBAL>(w, F, &R::dib, nullptr);
}
HGLOBAL GetAspectBoutonDib(HWND w) {
    return get_field<HGLOBAL>(w, B, &R::dib, nullptr);
}
HGLOBAL GetAspectSaisieDib(HWND w) {
    return get_field<HGLOBAL>(w, S, &R::dib, nullptr);
}
HGLOBAL GetAspectListeDib(HWND w) {
    return get_field<HGLOBAL>(w, L, &R::dib, nullptr);
}

int GetAspectFondPlaced(HWND w) {
    return get_field(w, F, &R::placed, 0);
}
int GetAspectFondStretchH(HWND w) {
    return get_field(w, F, &R::stretchH, 0);
}
int GetAspectFondStretchV(HWND w) {
    return get_field(w, F, &R::stretchV, 0);
}
int GetAspectFondAlignRight(HWND w) {
    return get_field(w, F, &R::alignRight, 0);
}
int GetAspectFondAlignBottom(HWND w) {
    return get_field(w, F, &R::alignBottom, 0);
}

// The literal is an int, hence the explicit COLORREF.
COLORREF GetAspectFondColor1(HWND w) {
    return get_field<COLORREF>(w, F, &R::color1, 0xC0C0C0);
}
void SetAspectFondColor1(HWND w, COLORREF v) {
    set_field(w, F, &R::color1, v);
}
COLORREF GetAspectBoutonColor1(HWND w) {
    return get_field<COLORREF>(w, B, &R::color1, 0xC0C0C0);
}
void SetAspectBoutonColor1(HWND w, COLORREF v) {
    set_field(w, B, &R::color1, v);
}
COLORREF GetAspectSaisieColor1(HWND w) {
    return get_field<COLORREF>(w, S, &R::color1, 0xFFFFFF);
}
void SetAspectSaisieColor1(HWND w, COLORREF v) {
    set_field(w, S, &R::color1, v);
}
COLORREF GetAspectListeColor1(HWND w) {
    // With BackgroundsOn off, list colours come from the system whatever the records hold; the
    // setter still stores its value for later.
    return get_field(w, L, &R::color1, sys(COLOR_WINDOW), Rule::ListColour);
}
void SetAspectListeColor1(HWND w, COLORREF v) {
    set_field(w, L, &R::color1, v);
}

COLORREF GetAspectFondColor2(HWND w) {
    return get_field<COLORREF>(w, F, &R::color2, 0xC0C0C0);
}
void SetAspectFondColor2(HWND w, COLORREF v) {
    set_field(w, F, &R::color2, v);
}
COLORREF GetAspectBoutonColor2(HWND w) {
    return get_field<COLORREF>(w, B, &R::color2, 0xC0C0C0);
}
void SetAspectBoutonColor2(HWND w, COLORREF v) {
    set_field(w, B, &R::color2, v);
}
COLORREF GetAspectSaisieColor2(HWND w) {
    return get_field<COLORREF>(w, S, &R::color2, 0xFFFFFF);
}
void SetAspectSaisieColor2(HWND w, COLORREF v) {
    set_field(w, S, &R::color2, v);
}
COLORREF GetAspectListeColor2(HWND w) {
    return get_field(w, L, &R::color2, sys(COLOR_WINDOW), Rule::ListColour);
}
void SetAspectListeColor2(HWND w, COLORREF v) {
    set_field(w, L, &R::color2, v);
}

COLORREF GetAspectFondTextColor(HWND w) {
    return get_field<COLORREF>(w, F, &R::textColor, 0);
}
void SetAspectFondTextColor(HWND w, COLORREF v) {
    set_field(w, F, &R::textColor, v);
}
COLORREF GetAspectBoutonTextColor(HWND w) {
    return get_field<COLORREF>(w, B, &R::textColor, 0);
}
void SetAspectBoutonTextColor(HWND w, COLORREF v) {
    set_field(w, B, &R::textColor, v);
}
COLORREF GetAspectSaisieTextColor(HWND w) {
    return get_field<COLORREF>(w, S, &R::textColor, 0);
}
void SetAspectSaisieTextColor(HWND w, COLORREF v) {
    set_field(w, S, &R::textColor, v);
}
COLORREF GetAspectListeTextColor(HWND w) {
    return get_field(w, L, &R::textColor, sys(COLOR_WINDOWTEXT), Rule::ListColour);
}
void SetAspectListeTextColor(HWND w, COLORREF v) {
    set_field(w, L, &R::textColor, v);
}

// Buttons placed directly on OwnDialog get the fallbacks of the three ButtonShape getters: framed,
// not rounded, not transparent.
int GetAspectBoutonFrame(HWND w) {
    return get_field(w, B, &R::frame, 1, Rule::ButtonShape);
}
void SetAspectBoutonFrame(HWND w, int v) {
    set_field(w, B, &R::frame, v);
}

int GetAspectFondRounded(HWND w) {
    return get_field(w, F, &R::rounded, 0);
}
void SetAspectFondRounded(HWND w, int v) {
    set_field(w, F, &R::rounded, v);
}
int GetAspectBoutonRounded(HWND w) {
    return get_field(w, B, &R::rounded, 0, Rule::ButtonShape);
}
void SetAspectBoutonRounded(HWND w, int v) {
    set_field(w, B, &R::rounded, v);
}
int GetAspectSaisieRounded(HWND w) {
    return get_field(w, S, &R::rounded, 0);
}
void SetAspectSaisieRounded(HWND w, int v) {
    set_field(w, S, &R::rounded, v);
}

int GetAspectBoutonTransparent(HWND w) {
    return get_field(w, B, &R::transparent, 0, Rule::ButtonShape);
}
void SetAspectBoutonTransparent(HWND w, int v) {
    set_field(w, B, &R::transparent, v);
}
int GetAspectSaisieTransparent(HWND w) {
    return get_field(w, S, &R::transparent, 0);
}
void SetAspectSaisieTransparent(HWND w, int v) {
    set_field(w, S, &R::transparent, v);
}

// Carries no ButtonShape rule, so a button on OwnDialog still follows its record here.
int GetAspectBoutonShadow(HWND w) {
    return get_field(w, B, &R::shadow, 1);
}
void SetAspectBoutonShadow(HWND w, int v) {
    set_field(w, B, &R::shadow, v);
}
int GetAspectSaisieShadow(HWND w) {
    return get_field(w, S, &R::shadow, 1);
}
void SetAspectSaisieShadow(HWND w, int v) {
    set_field(w, S, &R::shadow, v);
}

HFONT GetAspectFondFont(HWND w) {
    return get_field<HFONT>(w, F, &R::font, nullptr);
}
void SetAspectFondFont(HWND w, HFONT v) {
    set_field(w, F, &R::font, v);
}
HFONT GetAspectBoutonFont(HWND w) {
    return get_field<HFONT>(w, B, &R::font, nullptr);
}
void SetAspectBoutonFont(HWND w, HFONT v) {
    set_field(w, B, &R::font, v);
}
HFONT GetAspectSaisieFont(HWND w) {
    return get_field<HFONT>(w, S, &R::font, nullptr);
}
void SetAspectSaisieFont(HWND w, HFONT v) {
    set_field(w, S, &R::font, v);
}

HBRUSH GetAspectListeBrush(HWND w) {
    return get_field<HBRUSH>(w, L, &R::brush, nullptr);
}
// Only replaces the stored handle; the former brush is not deleted by this call.
void SetAspectListeBrush(HWND w, HBRUSH v) {
    set_field(w, L, &R::brush, v);
}

} // namespace uikit32
