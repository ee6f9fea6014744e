// The library's four global records and the [Aspect Global] flags.
#include <algorithm>
#include <array>
#include <cstring>

#include "aspects.h"
#include "global_lock.h"
#include "win/gdi.h"

namespace uikit32 {
namespace {

// Indexed by AspectKind, so the order must match the enum. The initialiser at the end of the file
// fills it, and has to stay below this definition to run after it.
std::array<AspectRecord, kAspectKinds> global_records;

AspectRecord compiled(const char* name, COLORREF c1, COLORREF c2, int shadow, int weight) {
    // Value initialisation leaves every handle null, the type plain and the text colour black.
    AspectRecord r{};
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.color1 = c1;
    r.color2 = c2;
    r.color3 = c2;
    r.frame = 1;
    r.shadow = shadow;
    r.fontHeight = -11;
    r.fontWeight = weight;
    std::strncpy(r.fontFace, "Arial", sizeof r.fontFace - 1);
    return r;
}

} // namespace

int AspectGlobalFond = 1;
int AspectGlobalBouton = 1;
int AspectGlobalSaisie = 1;
int AspectGlobalListe = 1;

int& AspectGlobalFlag(AspectKind kind) {
    switch (kind) {
    case AspectKind::Fond:
        return AspectGlobalFond;
    case AspectKind::Bouton:
        return AspectGlobalBouton;
    case AspectKind::Saisie:
        return AspectGlobalSaisie;
    case AspectKind::Liste:
        // Leaves the switch for the shared return below, so each path yields a valid reference.
        break;
    }
    return AspectGlobalListe;
}

AspectRecord& GlobalAspect(AspectKind kind) {
    // There is no range check; kind must be one of the four enum values.
    return global_records[static_cast<std::size_t>(kind)];
}

// Overwrites the records without freeing anything, so FreeGlobalAspects has to run first once they
// own objects.
void ResetGlobalAspects() {
    global_records = {compiled("Fonds", 0xC0C0C0, 0xC0C0C0, 0, 200),
                      compiled("Boutons", 0xE4E4E4, 0xC0C0C0, 1, 200),
                      compiled("Saisies", 0xFFFFFF, 0xFFFFFF, 1, 800),
                      compiled("Liste", 0xFFFFFF, 0xFFFFFF, 1, 800)};
}

void FreeGlobalAspects() {
    for (auto& r : global_records) FreeAspectRecordObjects(r);
}

// Serves global and dialog records alike. Clearing the font and brush handles keeps a second call
// from deleting them twice.
void FreeAspectRecordObjects(AspectRecord& r) {
    FreeBlock(r.dib);
    FreeBlock(r.bitmapFile);
    if (r.font) DeleteObject(r.font);
    r.font = nullptr;
    if (r.brush) DeleteObject(r.brush);
    r.brush = nullptr;
}

namespace {
// The compiled records stand from the start of the process.
const bool initialised = (ResetGlobalAspects(), true);
} // namespace

} // namespace uikit32
