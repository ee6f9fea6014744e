// From logical fonts to realised ones: Windows face names mapped onto the
// metric-compatible Liberation fonts, the symbol face onto our symbol
// glyphs, every face onto the test font when tests ask for it; font objects
// and the enumeration of the faces we offer.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "font_engine.h"
#include "objects.h"
#include "win/errors.h"
#include "zw/codepage.h"
#include "zw/gdi_surface.h"
#include "zw/system_font.h"

namespace zw::gdi {

namespace {

// The kinds of substitute face. Symbol is drawn by make_symbol_font; the others pick a Liberation
// file.
enum class Family { Sans, Serif, Mono, Symbol };

struct FaceAlias {
    const char* name;
    Family family;
};

// Windows faces the system's code names, and what stands in for each.
constexpr FaceAlias kAliases[] = {
    {"Arial", Family::Sans},           {"Helv", Family::Sans},           {"Helvetica", Family::Sans},
    {"MS Sans Serif", Family::Sans},   {"Microsoft Sans Serif", Family::Sans}, {"MS Shell Dlg", Family::Sans},
    {"MS Shell Dlg 2", Family::Sans},  {"Tahoma", Family::Sans},         {"Verdana", Family::Sans},
    {"System", Family::Sans},          {"Small Fonts", Family::Sans},    {"Segoe UI", Family::Sans},
    {"Arial Narrow", Family::Sans},    {"Times New Roman", Family::Serif}, {"Tms Rmn", Family::Serif},
    {"Times", Family::Serif},          {"MS Serif", Family::Serif},      {"Courier New", Family::Mono},
    {"Courier", Family::Mono},         {"Fixedsys", Family::Mono},       {"Terminal", Family::Mono},
    {"Lucida Console", Family::Mono},  {"WingDings", Family::Symbol},    {"Symbol", Family::Symbol},
};

// Compares without regard to case and returns a pointer into the static table, or null for an
// unknown face.
const FaceAlias* find_alias(const char* face) {
    for (const FaceAlias& a : kAliases)
        if (zw::equal_nocase_1252(a.name, face)) return &a;
    return nullptr;
}

// The name reported for a font whose requested face is not in the alias table.
const char* windows_name(Family f) {
    switch (f) {
    case Family::Serif: return "Times New Roman";
    case Family::Mono: return "Courier New";
    case Family::Symbol: return "WingDings";
    default: return "Arial";
    }
}

// Returns the first existing file in directory order, or an empty string if none exists. Symbol
// would fall through to the sans file, but realize_font handles that family before calling this.
std::string font_file(Family family, bool bold, bool italic) {
    static const char* const kDirs[] = {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2",
                                        "/usr/share/fonts/liberation", "/usr/local/share/fonts"};
    std::string base = family == Family::Serif ? "LiberationSerif" : family == Family::Mono ? "LiberationMono" : "LiberationSans";
    std::string style = bold && italic ? "-BoldItalic" : bold ? "-Bold" : italic ? "-Italic" : "-Regular";
    for (const char* dir : kDirs) {
        std::filesystem::path p = std::filesystem::path(dir) / (base + style + ".ttf");
        std::error_code ec;
        // The error_code overload reports failure as false instead of throwing, so an unreadable
        // directory is just passed over.
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return {};
}

struct State {
    bool test_font = false;
    using Key = std::tuple<std::string, int, int, LONG, BYTE, BYTE, BYTE, BYTE, bool>;
    // Entries are shared pointers: clearing the map does not destroy a font that a caller still
    // holds.
    std::map<Key, std::shared_ptr<RealizedFont>> cache;
};

// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are initialised.
State& state() {
    static State s;
    return s;
}

}  // namespace

void use_test_font(bool on) {
    // Fonts made in the other mode are dropped on a change; setting the same mode again keeps the
    // cache.
    if (state().test_font != on) state().cache.clear();
    state().test_font = on;
}

bool test_font_in_use() { return state().test_font; }

// Picks a family, looks in the cache, and builds the font on a miss. The family comes from the
// face name if it is known, then from the symbol character set, then from the pitch and family
// bits. An unknown face with FF_ROMAN thus becomes Serif and reports "Times New Roman".
std::shared_ptr<RealizedFont> realize_font(const LOGFONTA& lf, int height, int width) {
    // One byte longer than the name field, so a name that fills all of lfFaceName is still
    // terminated.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    const FaceAlias* alias = face[0] ? find_alias(face) : nullptr;
    Family family;
    if (alias)
        family = alias->family;
    else if (lf.lfCharSet == SYMBOL_CHARSET)
        family = Family::Symbol;
    else if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
        family = Family::Mono;
    else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        family = Family::Serif;
    else
        family = Family::Sans;
    // Uses the table's spelling, so "arial" and "ARIAL" both report "Arial" and share a cache
    // entry.
    std::string reported = alias ? alias->name : windows_name(family);

    State& s = state();
    // The reported name settles the family, so the family needs no place in the key. Any other
    // LOGFONTA field that comes to affect the glyphs or metrics must be added, or different fonts
    // would share one entry.
    State::Key key{reported, height, width, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, s.test_font};
    auto it = s.cache.find(key);
    if (it != s.cache.end()) return it->second;
    // A simple bound: a miss with more than 256 entries empties the whole cache before the new
    // font goes in.
    if (s.cache.size() > 256) s.cache.clear();

    std::shared_ptr<RealizedFont> font;
    // Test mode comes first, so it replaces symbol faces as well.
    if (s.test_font) {
        font = make_test_font(lf, height, width, reported);
    } else if (family == Family::Symbol) {
        font = make_symbol_font(lf, height, width, reported);
    } else {
        // Weights from FW_SEMIBOLD (600) up select the bold file: 700 is bold, 500 is regular.
        std::string file = font_file(family, lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0);
        if (!file.empty()) font = make_truetype_font(lf, height, width, file, reported);
        if (!font) font = make_test_font(lf, height, width, reported);  // no font files: still draw
    }
    // The fallback is cached too, so a font file installed later goes unnoticed until the entry is
    // dropped.
    s.cache.emplace(key, font);
    return font;
}

}  // namespace zw::gdi

using namespace zw::gdi;

// Stores a copy of the description and returns its handle; no font is realised at this point, so a
// face that does not exist still gives a handle.
HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFONT();
    }
    auto f = std::make_unique<FontObject>();
    f->log = *font;
    // The caller's name may fill the whole field, so the last byte is forced to zero.
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return HFONT(add_object(std::move(f)));
}

// Works like CreateFontIndirectA but marks the object as stock; taking a reference, it needs no
// null check.
HFONT zw::create_system_font(const LOGFONTA& font) {
    auto f = std::make_unique<FontObject>();
    f->log = font;
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    f->stock = true;
    return HFONT(add_object(std::move(f)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face) {
    // Starting from zeros matters: strncpy below writes at most LF_FACESIZE - 1 bytes, so the last
    // one stays zero. A null face leaves the name empty, and the family then follows from the
    // character set and pitch.
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strike_out);
    lf.lfCharSet = static_cast<BYTE>(charset);
    lf.lfOutPrecision = static_cast<BYTE>(out_precision);
    lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

namespace {

struct Offered {
    const char* name;
    BYTE charset;
    BYTE pitch_family;
};

// The faces enumeration offers: those the system's dialogs name.
constexpr Offered kOffered[] = {
    {"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Courier New", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"MS Sans Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Tahoma", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Times New Roman", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"Verdana", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"WingDings", SYMBOL_CHARSET, VARIABLE_PITCH | FF_DECORATIVE},
};

// Calls proc for each offered face that passes both filters. A null or empty family matches every
// face, as does DEFAULT_CHARSET.
int enumerate(const char* family, BYTE charset, FONTENUMPROCA proc, LPARAM param) {
    if (!proc) return 0;
    // Stays 1 when no face matches, so an empty enumeration does not look like one the callback
    // stopped.
    int result = 1;
    for (const Offered& o : kOffered) {
        if (family && family[0] && !zw::equal_nocase_1252(family, o.name)) continue;
        if (charset != DEFAULT_CHARSET && charset != o.charset) continue;
        ENUMLOGFONTEXA elf{};
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        elf.elfLogFont.lfCharSet = o.charset;
        elf.elfLogFont.lfOutPrecision = OUT_STROKE_PRECIS;
        elf.elfLogFont.lfClipPrecision = CLIP_STROKE_PRECIS;
        elf.elfLogFont.lfQuality = DRAFT_QUALITY;
        elf.elfLogFont.lfPitchAndFamily = o.pitch_family;
        std::strncpy(elf.elfLogFont.lfFaceName, o.name, LF_FACESIZE - 1);
        std::strncpy(reinterpret_cast<char*>(elf.elfFullName), o.name, LF_FULLFACESIZE - 1);
        std::strncpy(reinterpret_cast<char*>(elf.elfStyle), "Regular", LF_FACESIZE - 1);
        std::strncpy(reinterpret_cast<char*>(elf.elfScript), o.charset == SYMBOL_CHARSET ? "Symbol" : "Western", LF_FACESIZE - 1);
        // Realised at a character height of 16 pixels so that the callback gets real metrics;
        // repeated enumerations are normally served from the cache.
        auto realized = realize_font(elf.elfLogFont, -16, 0);
        NEWTEXTMETRICA ntm{};
        // NEWTEXTMETRICA begins with the same fields as TEXTMETRICA, so the common part is copied
        // whole and the ntm fields after it are filled in separately.
        std::memcpy(&ntm, &realized->metrics(), sizeof(TEXTMETRICA));
        ntm.ntmSizeEM = 2048;
        ntm.ntmCellHeight = static_cast<UINT>(realized->metrics().tmHeight);
        ntm.ntmAvgWidth = static_cast<UINT>(realized->metrics().tmAveCharWidth);
        // Both structures are locals of this loop, so the callback must copy what it wants to
        // keep. A zero return ends the enumeration and becomes the result.
        result = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), TRUETYPE_FONTTYPE, param);
        if (!result) break;
    }
    return result;
}

}  // namespace

int EnumFontFamiliesA(HDC, LPCSTR family, FONTENUMPROCA proc, LPARAM param) {
    return enumerate(family, DEFAULT_CHARSET, proc, param);
}

int EnumFontFamiliesExA(HDC, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM param, DWORD) {
    // Just the face name and character set of the request are used; a null request lists
    // everything.
    return enumerate(font ? font->lfFaceName : nullptr, font ? font->lfCharSet : DEFAULT_CHARSET, proc, param);
}

int EnumFontsA(HDC, LPCSTR face, FONTENUMPROCA proc, LPARAM param) { return enumerate(face, DEFAULT_CHARSET, proc, param); }
