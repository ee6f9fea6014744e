/*
 * Compares two code page 1252 strings by weight rather than by byte value. A table built on first
 * use gives each byte its weights, make_key turns a string into parallel weight lists, and
 * sort_compare checks those lists one after another. A later list matters only when all earlier
 * ones are equal, so a letter difference anywhere outweighs an accent, and an accent outweighs
 * case. The flags act mainly while the key is built, by dropping or zeroing weights.
 */
#include "string_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "win/locale.h"
#include "zw/codepage.h"

namespace zw {

namespace {

enum class Kind : std::uint8_t { Ignored, Special, Symbol, Digit, Letter };

// Accent classes, in the order accented letters sort after the plain one.
enum Accent : std::uint8_t {
    kNone = 0,
    kAcute,
    kGrave,
    kCircumflex,
    kDiaeresis,
    kTilde,
    kRing,
    kCedilla,
    kCaron,
    kStroke,
    kOther,
    kSuperscript,
    kLigature,
};

// The defaults describe an ignored byte, so a table entry that is never assigned adds nothing to a
// key.
struct Weight {
    Kind kind = Kind::Ignored;
    std::uint16_t primary = 0;
    std::uint8_t accent = kNone;
    std::uint8_t upper = 0;
    std::uint16_t second = 0;  // the second letter of a ligature, else 0
};

// The ranges must not overlap: symbols sort before digits and digits before letters. Fewer than
// 256 symbols exist, so their ranks stay below 0x1000.
constexpr std::uint16_t kSymbolBase = 0x0100;
constexpr std::uint16_t kDigitBase = 0x1000;
constexpr std::uint16_t kLetterBase = 0x2000;

constexpr std::uint16_t letter(char c) {
    return kLetterBase + static_cast<std::uint16_t>(c - 'a');
}

struct Accented {
    unsigned char byte;
    char base;  // lower-case base letter
    Accent accent;
};

// Lower-case letters of the page with their base and accent; their upper-case
// partners come from the case tables.
constexpr Accented kAccented[] = {
    {0xE0, 'a', kGrave},      {0xE1, 'a', kAcute},      {0xE2, 'a', kCircumflex},
    {0xE3, 'a', kTilde},      {0xE4, 'a', kDiaeresis},  {0xE5, 'a', kRing},
    {0xE7, 'c', kCedilla},    {0xE8, 'e', kGrave},      {0xE9, 'e', kAcute},
    {0xEA, 'e', kCircumflex}, {0xEB, 'e', kDiaeresis},  {0xEC, 'i', kGrave},
    {0xED, 'i', kAcute},      {0xEE, 'i', kCircumflex}, {0xEF, 'i', kDiaeresis},
    {0xF0, 'd', kStroke},     {0xF1, 'n', kTilde},      {0xF2, 'o', kGrave},
    {0xF3, 'o', kAcute},      {0xF4, 'o', kCircumflex}, {0xF5, 'o', kTilde},
    {0xF6, 'o', kDiaeresis},  {0xF8, 'o', kStroke},     {0xF9, 'u', kGrave},
    {0xFA, 'u', kAcute},      {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},
    {0xFD, 'y', kAcute},      {0xFF, 'y', kDiaeresis},  {0x9A, 's', kCaron},
    {0x9E, 'z', kCaron},      {0x83, 'f', kOther},      {0xAA, 'a', kOther},
    {0xBA, 'o', kOther},
};

struct Table {
    std::array<Weight, 256> w{};

    // Order matters: the symbol pass fills entries broadly, and the digit and letter passes then
    // overwrite those that belong to them, such as the superscript digits.
    Table() {
        // Symbols: whitespace first, then by their Unicode character.
        std::vector<std::pair<std::uint32_t, int>> symbols;
        for (int b = 0; b < 256; ++b) {
            auto byte = static_cast<unsigned char>(b);
            char16_t u = cp1252_to_unicode(byte);
            bool control = b < 0x20 || b == 0x7F || (u >= 0x80 && u < 0xA0);
            bool space = b == ' ' || (b >= 0x09 && b <= 0x0D) || b == 0xA0;
            if (control && !space) continue;  // stays Ignored
            if (b == 0xAD) continue;         // a soft hyphen weighs nothing
            if (is_alpha_1252(byte) || (b >= '0' && b <= '9')) continue;
            // Adding 0x10000 puts every other symbol behind the whitespace, whatever its character
            // code.
            symbols.emplace_back(space ? u : 0x10000 + u, b);
        }
        std::sort(symbols.begin(), symbols.end());
        for (std::size_t i = 0; i < symbols.size(); ++i)
            w[symbols[i].second] = {Kind::Symbol, static_cast<std::uint16_t>(kSymbolBase + i)};
        // Only the kind changes; the symbol rank stays, since make_key needs it under
        // SORT_STRINGSORT.
        w['-'].kind = Kind::Special;
        w['\''].kind = Kind::Special;

        for (int d = 0; d < 10; ++d)
            w['0' + d] = {Kind::Digit, static_cast<std::uint16_t>(kDigitBase + d)};
        // Shares the primary weight of the plain digit, so a superscript differs from it only at
        // the accent level.
        w[0xB9] = {Kind::Digit, kDigitBase + 1, kSuperscript};
        w[0xB2] = {Kind::Digit, kDigitBase + 2, kSuperscript};
        w[0xB3] = {Kind::Digit, kDigitBase + 3, kSuperscript};

        auto set_letter = [this](unsigned char lower, Weight weight) {
            w[lower] = weight;
            unsigned char upper = upper_1252(lower);
            // A letter with no upper-case partner in the page gets just the one entry.
            if (upper != lower) {
                weight.upper = 1;
                w[upper] = weight;
            }
        };
        for (char c = 'a'; c <= 'z'; ++c)
            set_letter(static_cast<unsigned char>(c), {Kind::Letter, letter(c)});
        for (const Accented& a : kAccented)
            set_letter(a.byte, {Kind::Letter, letter(a.base), a.accent});
        // Expands to two letters: it matches "ae" on primary weights, and the accent level then
        // puts "ae" first.
        set_letter(0xE6, {Kind::Letter, letter('a'), kLigature, 0, letter('e')});  // æ
        set_letter(0x9C, {Kind::Letter, letter('o'), kLigature, 0, letter('e')});  // œ
        set_letter(0xDF, {Kind::Letter, letter('s'), kLigature, 0, letter('s')});  // ß
        set_letter(0xFE, {Kind::Letter, letter('z') + 1});                        // þ after z
        set_letter(0xB5, {Kind::Letter, letter('z') + 2});                        // µ
    }
};

const Table& table() {
    static const Table t;
    return t;
}

// The first three lists grow together, one element per weight. The last holds the position and
// byte of each hyphen or apostrophe left out of them.
struct SortKey {
    std::vector<std::uint16_t> primary;
    std::vector<std::uint8_t> accent;
    std::vector<std::uint8_t> upper;
    std::vector<std::pair<std::size_t, unsigned char>> special;
};

SortKey make_key(std::string_view s, DWORD flags) {
    const Table& t = table();
    SortKey key;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto byte = static_cast<unsigned char>(s[i]);
        // A copy, because the kind may be changed below and the table is shared.
        Weight w = t.w[byte];
        if (w.kind == Kind::Special) {
            if (!(flags & SORT_STRINGSORT)) {
                // Kept aside so that "co-op" has the same primary weights as "coop" and sorts next
                // to it; the entry (2, '-') then only breaks the tie.
                key.special.emplace_back(i, byte);
                continue;
            }
            w.kind = Kind::Symbol;  // keeps its place among the symbols
        }
        if (w.kind == Kind::Ignored) continue;
        if (w.kind == Kind::Symbol && (flags & NORM_IGNORESYMBOLS)) continue;
        auto push = [&](std::uint16_t primary, std::uint8_t accent) {
            key.primary.push_back(primary);
            key.accent.push_back((flags & NORM_IGNORENONSPACE) ? 0 : accent);
            key.upper.push_back((flags & NORM_IGNORECASE) ? 0 : w.upper);
        };
        push(w.primary, w.accent);
        // Zero can mean "no second letter" because real letter weights start at 0x2000. The second
        // letter takes the case of the same byte.
        if (w.second) push(w.second, kNone);
    }
    return key;
}

// Returns -1, 0 or 1; a list that is a prefix of the other sorts first.
template <class V>
int compare_vectors(const V& a, const V& b) {
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end())) return 1;
    return 0;
}

}  // namespace

int sort_compare(std::string_view a, std::string_view b, DWORD flags) {
    SortKey ka = make_key(a, flags);
    SortKey kb = make_key(b, flags);
    // "resume" and "résumé" tie here and are split by the accents, plain first; "a" and "A" tie
    // until the case list, where lower case comes first.
    if (int c = compare_vectors(ka.primary, kb.primary)) return c;
    if (int c = compare_vectors(ka.accent, kb.accent)) return c;
    if (int c = compare_vectors(ka.upper, kb.upper)) return c;
    // Hyphens and apostrophes count as symbols too, so their positions must not break the tie
    // here.
    if (flags & NORM_IGNORESYMBOLS) return 0;
    return compare_vectors(ka.special, kb.special);
}

}  // namespace zw
