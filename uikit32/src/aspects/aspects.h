// Which AspectRecord applies to a window, and the accessors through which
// the controls read and change single fields of it. The library keeps four
// global records; a dialog may carry its own four under PROP_ASPECTS.
#pragma once

#include "aspect_record.h"
#include "win/types.h"

namespace uikit32 {

// [Aspect Global]: 1 = every dialog uses the global record of that kind.
extern int AspectGlobalFond;
extern int AspectGlobalBouton;
extern int AspectGlobalSaisie;
extern int AspectGlobalListe;
int& AspectGlobalFlag(AspectKind kind);

AspectRecord& GlobalAspect(AspectKind kind);
// The compiled look of the four global records, names included.
void ResetGlobalAspects();
// Frees what the global records own (pictures, file names, fonts, list brush).
void FreeGlobalAspects();

BOOL IsAspectControl(HWND window);
HWND GetOwnerDialog(HWND window);

// The dialog's block under PROP_ASPECTS, or 0 (no property or 0xFFFF).
HGLOBAL DlgAspectsOf(HWND dialog);

HGLOBAL CreateDlgAspects(HWND dialog);
BOOL FreeDlgAspects(HWND dialog);
BOOL ResetDlgAspects(HWND dialog);
BOOL CopyAspectRecord(AspectRecord* destination, const AspectRecord* source);
BOOL CopyDlgAspects(HGLOBAL destination, HGLOBAL source);
// Frees what one record owns and clears those handles.
void FreeAspectRecordObjects(AspectRecord& record);

HGLOBAL LoadAspectFondDib(HWND window);

COLORREF ContrastColor(COLORREF c);
COLORREF HiliteColor(COLORREF c);
COLORREF ShadowColor(COLORREF c);
void RotateDibHue(int degrees, HGLOBAL dib);

// Field accessors (the value in brackets in the comments is the getter's
// default when the record cannot be reached).
int GetAspectFondType(HWND w);
void SetAspectFondType(HWND w, int v);
int GetAspectBoutonType(HWND w);
void SetAspectBoutonType(HWND w, int v);
int GetAspectSaisieType(HWND w);
void SetAspectSaisieType(HWND w, int v);
int GetAspectListeType(HWND w);
void SetAspectListeType(HWND w, int v);

HGLOBAL GetAspectFondDib(HWND w);
HGLOBAL GetAspectBoutonDib(HWND w);
HGLOBAL GetAspectSaisieDib(HWND w);
HGLOBAL GetAspectListeDib(HWND w);

int GetAspectFondPlaced(HWND w);
int GetAspectFondStretchH(HWND w);
int GetAspectFondStretchV(HWND w);
int GetAspectFondAlignRight(HWND w);
int GetAspectFondAlignBottom(HWND w);

COLORREF GetAspectFondColor1(HWND w);
void SetAspectFondColor1(HWND w, COLORREF v);
COLORREF GetAspectBoutonColor1(HWND w);
void SetAspectBoutonColor1(HWND w, COLORREF v);
COLORREF GetAspectSaisieColor1(HWND w);
void SetAspectSaisieColor1(HWND w, COLORREF v);
COLORREF GetAspectListeColor1(HWND w);
void SetAspectListeColor1(HWND w, COLORREF v);

COLORREF GetAspectFondColor2(HWND w);
void SetAspectFondColor2(HWND w, COLORREF v);
COLORREF GetAspectBoutonColor2(HWND w);
void SetAspectBoutonColor2(HWND w, COLORREF v);
COLORREF GetAspectSaisieColor2(HWND w);
void SetAspectSaisieColor2(HWND w, COLORREF v);
COLORREF GetAspectListeColor2(HWND w);
void SetAspectListeColor2(HWND w, COLORREF v);

COLORREF GetAspectFondTextColor(HWND w);
void SetAspectFondTextColor(HWND w, COLORREF v);
COLORREF GetAspectBoutonTextColor(HWND w);
void SetAspectBoutonTextColor(HWND w, COLORREF v);
COLORREF GetAspectSaisieTextColor(HWND w);
void SetAspectSaisieTextColor(HWND w, COLORREF v);
COLORREF GetAspectListeTextColor(HWND w);
void SetAspectListeTextColor(HWND w, COLORREF v);

int GetAspectBoutonFrame(HWND w);
void SetAspectBoutonFrame(HWND w, int v);

int GetAspectFondRounded(HWND w);
void SetAspectFondRounded(HWND w, int v);
int GetAspectBoutonRounded(HWND w);
void SetAspectBoutonRounded(HWND w, int v);
int GetAspectSaisieRounded(HWND w);
void SetAspectSaisieRounded(HWND w, int v);

int GetAspectBoutonTransparent(HWND w);
void SetAspectBoutonTransparent(HWND w, int v);
int GetAspectSaisieTransparent(HWND w);
void SetAspectSaisieTransparent(HWND w, int v);

int GetAspectBoutonShadow(HWND w);
void SetAspectBoutonShadow(HWND w, int v);
int GetAspectSaisieShadow(HWND w);
void SetAspectSaisieShadow(HWND w, int v);

HFONT GetAspectFondFont(HWND w);
void SetAspectFondFont(HWND w, HFONT v);
HFONT GetAspectBoutonFont(HWND w);
void SetAspectBoutonFont(HWND w, HFONT v);
HFONT GetAspectSaisieFont(HWND w);
void SetAspectSaisieFont(HWND w, HFONT v);

HBRUSH GetAspectListeBrush(HWND w);
void SetAspectListeBrush(HWND w, HBRUSH v);

} // namespace uikit32
