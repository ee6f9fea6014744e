// A dialog's own four records under PROP_ASPECTS: made from the skin file
// on first need, freed with the dialog.
#include <cstring>
#include <string>

#include "aspects.h"
#include "dib_file.h"
#include "global_lock.h"
#include "library_state.h"
#include "skin_file.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/user.h"

namespace uikit32 {
namespace {

// The name is cut to 15 characters and is always terminated.
void set_name(AspectRecord& r, const char* name) {
    std::memset(r.name, 0, sizeof r.name);
    std::strncpy(r.name, name, sizeof r.name - 1);
}

AspectRecord& record(DlgAspectsBlock& b, AspectKind k) {
    return b.records[static_cast<int>(k)];
}

// Turns a record into a plain colour surface and releases its picture, file name and font. The
// name and the brush are left alone, so ResetDlgAspects replaces the list brush itself.
void plain_record(AspectRecord& r, COLORREF colour, COLORREF text, int frame, int transparent,
                  int shadow) {
    FreeBlock(r.dib);
    FreeBlock(r.bitmapFile);
    r.type = 0;
    r.color1 = r.color2 = r.color3 = colour;
    r.textColor = text;
    r.frame = frame;
    r.rounded = 0;
    r.transparent = transparent;
    r.shadow = shadow;
    if (r.font) DeleteObject(r.font);
    r.font = nullptr;
    r.fontHeight = r.fontWeight = 0;
    r.fontItalic = r.fontPitchAndFamily = 0;
    std::memset(r.fontFace, 0, sizeof r.fontFace);
}

} // namespace

HGLOBAL CreateDlgAspects(HWND dialog) {
    HGLOBAL old = GetProp(dialog, MAKEINTATOM(PROP_ASPECTS));
    // The marker 0xFFFF is not a memory handle and must not reach the freeing code.
    if (old && old.value != kNoAspectsBlock) FreeDlgAspects(dialog);

    // Dialog number 7 reads section "D7"; a dialog without a number reads "D0".
    std::string section = "D" + std::to_string(ZwGetNumDlg(dialog));
    // GHND zero-fills the block, so every handle in the records starts as null. The copying and
    // freeing code relies on that when it releases what a record held before.
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DlgAspectsBlock));
    Locked<DlgAspectsBlock> block(h);
    if (!block) {
        if (h) GlobalFree(h);
        // The marker records the failed allocation on the dialog, and DlgAspectsOf reports it as
        // no block.
        HGLOBAL none(kNoAspectsBlock);
        SetProp(dialog, MAKEINTATOM(PROP_ASPECTS), none);
        return none;
    }
    auto& fond = record(*block, AspectKind::Fond);
    set_name(fond, "Fonds");
    // The dialog's own section comes first, then the old form, and the global record is copied
    // only when both fail. CopyAspectRecord does not copy the name, so the one set above stays.
    // The button and edit records below follow the same order.
    if (!ReadGlobalAspect(section.c_str(), &fond) && !ReadOldFondAspect(section.c_str(), &fond))
        CopyAspectRecord(&fond, &GlobalAspect(AspectKind::Fond));

    auto& bouton = record(*block, AspectKind::Bouton);
    set_name(bouton, "Boutons");
    if (!ReadGlobalAspect(section.c_str(), &bouton) && !ReadOldBoutonAspect(&bouton))
        CopyAspectRecord(&bouton, &GlobalAspect(AspectKind::Bouton));

    auto& saisie = record(*block, AspectKind::Saisie);
    set_name(saisie, "Saisie");
    if (!ReadGlobalAspect(section.c_str(), &saisie) && !ReadOldSaisieAspect(&saisie))
        CopyAspectRecord(&saisie, &GlobalAspect(AspectKind::Saisie));

    auto& liste = record(*block, AspectKind::Liste);
    set_name(liste, "Liste");
    // The list has no old form to try, so it goes straight from the section to the global record.
    if (!ReadGlobalAspect(section.c_str(), &liste))
        CopyAspectRecord(&liste, &GlobalAspect(AspectKind::Liste));
    // Made last, when color1 is settled. CopyAspectRecord does not copy brushes, so each dialog
    // block owns its own and FreeDlgAspects deletes it.
    liste.brush = CreateSolidBrush(BackgroundsOn ? liste.color1 : GetSysColor(COLOR_WINDOW));

    SetProp(dialog, MAKEINTATOM(PROP_ASPECTS), h);
    return h;
}

BOOL FreeDlgAspects(HWND dialog) {
    HGLOBAL h = GetProp(dialog, MAKEINTATOM(PROP_ASPECTS));
    if (!h) return 1;
    if (h.value != kNoAspectsBlock) {
        {
            // The inner scope ends the lock before GlobalFree gets the handle.
            Locked<DlgAspectsBlock> block(h);
            if (block)
                for (auto& r : block->records) FreeAspectRecordObjects(r);
        }
        GlobalFree(h);
        SetProp(dialog, MAKEINTATOM(PROP_ASPECTS), 0);
    }
    // Also reached for the marker value, where there is no block to free and only the property has
    // to go.
    RemoveProp(dialog, MAKEINTATOM(PROP_ASPECTS));
    return 1;
}

// Puts the four records of an existing block back to plain looks. A dialog without a block is left
// as it is, and the result is 1 either way.
BOOL ResetDlgAspects(HWND dialog) {
    Locked<DlgAspectsBlock> block(DlgAspectsOf(dialog));
    if (!block) return 1;
    plain_record(record(*block, AspectKind::Fond), 0xC0C0C0, 0, 0, 1, 0);
    plain_record(record(*block, AspectKind::Bouton), 0xC0C0C0, 0, 1, 0, 1);
    plain_record(record(*block, AspectKind::Saisie), 0xFFFFFF, 0, 1, 0, 1);
    auto& liste = record(*block, AspectKind::Liste);
    plain_record(liste, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), 1, 0, 1);
    if (liste.brush) DeleteObject(liste.brush);
    // The brush is made from color1, so it has to follow plain_record, which sets that colour to
    // the system window colour.
    liste.brush = CreateSolidBrush(liste.color1);
    return 1;
}

BOOL CopyAspectRecord(AspectRecord* destination, const AspectRecord* source) {
    destination->type = source->type;
    // The picture is loaded again from the file when it is needed.
    FreeBlock(destination->dib);
    if (source->bitmapFile) {
        // Each record gets its own block for the file name, because each frees its own. The copy
        // is made before the old block is freed, so the text is still there if both records are
        // the same one.
        HGLOBAL copy = NewTextBlock(BlockText(source->bitmapFile));
        FreeBlock(destination->bitmapFile);
        destination->bitmapFile = copy;
    }
    destination->color1 = source->color1;
    destination->color2 = source->color2;
    destination->color3 = source->color3;
    destination->textColor = source->textColor;
    destination->frame = source->frame;
    destination->rounded = source->rounded;
    destination->transparent = source->transparent;
    destination->shadow = source->shadow;
    destination->font = nullptr;
    destination->fontHeight = source->fontHeight;
    destination->fontWeight = source->fontWeight;
    destination->fontItalic = source->fontItalic;
    destination->fontPitchAndFamily = source->fontPitchAndFamily;
    std::memcpy(destination->fontFace, source->fontFace, sizeof destination->fontFace);
    return 1;
}

BOOL CopyDlgAspects(HGLOBAL destination, HGLOBAL source) {
    if (!destination || !source) return 1;
    Locked<DlgAspectsBlock> to(destination);
    Locked<DlgAspectsBlock> from(source);
    if (!to || !from) return 1;
    // Records are matched by position, so both blocks must keep the order of AspectKind.
    for (int k = 0; k < kAspectKinds; ++k) CopyAspectRecord(&to->records[k], &from->records[k]);
    return 1;
}

// Loads the background picture on first need and keeps it in the record, so later calls return the
// same handle. The record still owns it and callers must not free it.
HGLOBAL LoadAspectFondDib(HWND window) {
    auto load = [](AspectRecord& r) {
        if (!r.dib && r.bitmapFile) {
            r.dib = LoadDibFile(BlockText(r.bitmapFile).c_str());
            // Dropping the file name after a failed load keeps later calls from trying the same
            // file again.
            if (!r.dib) FreeBlock(r.bitmapFile);
        }
        if (r.dib && r.hue) {
            RotateDibHue(r.hue, r.dib);
            // RotateDibHue rewrites the palette in place, so the pending turn is cleared once
            // applied. Otherwise a hue of 90 would add another 90 degrees at each call.
            r.hue = 0;
        }
        return r.dib;
    };
    // With the global flag set, the dialog's own block is not looked at, even if it has one.
    if (AspectGlobalFond) return load(GlobalAspect(AspectKind::Fond));
    Locked<DlgAspectsBlock> block(DlgAspectsOf(window));
    if (!block) return nullptr;
    return load(record(*block, AspectKind::Fond));
}

} // namespace uikit32
