/*
 * Loads and stores the look of backgrounds, buttons, edit fields and lists, moving settings
 * between the skin INI file and AspectRecord objects or library-wide variables. ReadGlobalAspect
 * takes a record's line in the current form, while the three ReadOld functions read older keys
 * and, on success, clear the global flag of their kind. A record's name serves as its key in the
 * file, so NameGlobalAspects has to run before the global records are read. At load the flags come
 * first, then the records, then the background switch and the icon theme.
 */
#include "skin_file.h"

#include <cstring>
#include <string_view>

#include "aspects.h"
#include "class_names.h"
#include "dib_file.h"
#include "global_lock.h"
#include "library_paths.h"
#include "library_state.h"
#include "win/profile.h"

namespace uikit32 {
namespace {

std::string read_value(const char* section, const char* key, int room, const char* fallback = "") {
    std::string buffer(static_cast<std::size_t>(room) + 1, '\0');
    DWORD n =
        GetPrivateProfileString(section, key, fallback, buffer.data(), room, SkinIniPath().c_str());
    buffer.resize(n);
    return buffer;
}

int read_int(const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, SkinIniPath().c_str()));
}

// Sets the record's picture from a file name: the old picture and name go,
// the new name is kept and its picture loaded (0 when it cannot be).
void take_picture(AspectRecord& r, std::string_view file) {
    // The old blocks go before their handles are overwritten, and they go for an empty name too,
    // which leaves the record without a new picture.
    FreeBlock(r.dib);
    FreeBlock(r.bitmapFile);
    if (file.empty()) return;
    r.bitmapFile = NewTextBlock(file);
    r.dib = LoadDibFile(std::string(file).c_str());
}

// Applies an old-form background value ("#type,c1,c2" or a file name).
bool read_old_background(AspectRecord& r, const std::string& value) {
    auto b = ParseOldBackground(value);
    if (!b.picture) {
        r.type = b.type;
        r.color1 = b.color1;
        r.color2 = b.color2;
        // The old form has two colours; the third repeats the second.
        r.color3 = b.color2;
        return true;
    }
    take_picture(r, b.fileName);
    // The type follows the kept name, not the loaded picture, so a file that fails to load still
    // leaves a picture type.
    r.type = r.bitmapFile ? kAspectPicture : 0;
    return true;
}

} // namespace

std::string SkinIniPath() {
    char path[MAX_PATH];
    GetSkinIniPath(path, sizeof path);
    return path;
}

int ReadGlobalAspect(const char* section, AspectRecord* record) {
    auto value = read_value(section, record->name, 1024);
    AspectLine line = ParseAspectLine(value, *record);
    // An empty line ends here, before take_picture frees the record's present picture.
    if (line.empty) return 0;
    take_picture(*record, line.fileName);
    if (line.huePresent) {
        record->hue = line.hue;
        if (record->dib && record->hue) {
            RotateDibHue(record->hue, record->dib);
            // The pixels now carry the rotation; keeping the hue would let it be applied a second
            // time. Without a loaded picture the hue stays in the record.
            record->hue = 0;
        }
    }
    return line.complete ? 1 : 0;
}

void WriteGlobalAspect(const char* section, const AspectRecord* record) {
    char name[sizeof record->name + 1] = {};
    std::memcpy(name, record->name, sizeof record->name);
    auto line = FormatAspectLine(*record, BlockText(record->bitmapFile));
    WritePrivateProfileString(section, name, line.c_str(), SkinIniPath().c_str());
}

int ReadOldFondAspect(const char* section, AspectRecord* record) {
    // These values are stored before the lookup, so the record changes even when the result is 0.
    record->frame = 1;
    record->rounded = record->transparent = record->shadow = 0;
    auto text = read_value("Fonds", "CouleurTexte", 128);
    if (!text.empty()) LastColour(text, record->textColor);
    // Swaps the leading letter for DLG: section D12 looks up key DLG12.
    std::string key = std::string("DLG") + (section[0] ? section + 1 : "");
    auto value = read_value("DLG", key.c_str(), 1024);
    if (value.empty()) return 0;
    read_old_background(*record, value);
    AspectGlobalFond = 0;
    return 1;
}

int ReadOldBoutonAspect(AspectRecord* record) {
    record->shadow = 1;
    // A missing type, or one below 1, means no old button settings; the record then changes in its
    // shadow alone.
    if (read_int("Boutons", "Type", 0) < 1) return 0;
    record->frame = read_int("Boutons", "Cadre", 1);
    record->transparent = read_int("Boutons", "transparence", 0);
    record->rounded = read_int("Boutons", "Arrondi", 0);
    auto value = read_value("boutons", "Fond", 1024);
    // Unlike in ReadOldSaisieAspect, an empty background is no failure here: the other fields
    // still count and the record's background stays.
    if (!value.empty()) read_old_background(*record, value);
    AspectGlobalBouton = 0;
    return 1;
}

int ReadOldSaisieAspect(AspectRecord* record) {
    record->frame = 1;
    record->transparent = read_int("Saisies", "transparence", 0);
    record->rounded = read_int("Saisies", "Arrondi", 0);
    record->shadow = read_int("Saisies", "Ombre", 1);
    record->textColor = 0;
    auto text = read_value("Saisies", "CouleurTexte", 128);
    if (!text.empty()) LastColour(text, record->textColor);
    auto value = read_value("Saisies", "Fond", 1024);
    if (value.empty()) return 0;
    read_old_background(*record, value);
    AspectGlobalSaisie = 0;
    return 1;
}

void ReadAspectGlobalFlags() {
    // A missing key counts as 1, the global aspect.
    AspectGlobalFond = read_int("Aspect Global", "Fond", 1);
    AspectGlobalBouton = read_int("Aspect Global", "Bouton", 1);
    AspectGlobalSaisie = read_int("Aspect Global", "Saisie", 1);
    AspectGlobalListe = read_int("Aspect Global", "Liste", 1);
}

void WriteAspectGlobalFlags() {
    auto path = SkinIniPath();
    auto put = [&](const char* section, const char* key, int flag) {
        WritePrivateProfileString(section, key, flag ? "1" : "0", path.c_str());
    };
    put("Aspect Global", "Fond", AspectGlobalFond);
    put("Aspect Global", "Bouton", AspectGlobalBouton);
    put("Aspect Global", "Saisie", AspectGlobalSaisie);
    put("Aspect Global", "Liste", AspectGlobalListe);
    put("Fonds", "fonds", BackgroundsOn);
}

void NameGlobalAspects() {
    static constexpr const char* names[kAspectKinds] = {"Fonds", "Boutons", "Saisies", "Liste"};
    for (int k = 0; k < kAspectKinds; ++k) {
        auto& r = GlobalAspect(static_cast<AspectKind>(k));
        std::memset(r.name, 0, sizeof r.name);
        std::strncpy(r.name, names[k], sizeof r.name - 1);
    }
}

void ReadGlobalAspects() {
    NameGlobalAspects();
    for (int k = 0; k < kAspectKinds; ++k)
        ReadGlobalAspect("Global", &GlobalAspect(static_cast<AspectKind>(k)));
}

void ReadSkinAtLoad(bool deep_screen) {
    ReadAspectGlobalFlags();
    ReadGlobalAspects();
    // On a shallow screen BackgroundsOn and IconTheme keep the values they had.
    if (!deep_screen) return;
    BackgroundsOn = read_int("Fonds", "fonds", 0);
    IconTheme = read_int("Fonds", "Pictos", 1);
    // A model name holding PICTOS0, in capitals or not, overrides the Pictos value just read.
    if (UpperText(read_value("Fonds", "Model", 64)).find("PICTOS0") != std::string::npos)
        IconTheme = 1;
}

// Writing stores the table and ignores colour; reading fills the table from the file, with colour
// handed to the parser.
void CustomColors(std::array<COLORREF, kCustomColours>& table, COLORREF colour, bool write) {
    if (write) {
        WritePrivateProfileString("Fonds", "CustColor", FormatCustomColours(table).c_str(),
                                  SkinIniPath().c_str());
        return;
    }
    ParseCustomColours(read_value("Fonds", "CustColor", 16 * 12 + 1), colour, table);
}

} // namespace uikit32
