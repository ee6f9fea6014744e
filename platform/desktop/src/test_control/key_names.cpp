/*
 * Turns the textual key names of a test into virtual keys, characters and modifier bits. parse_key
 * strips the modifiers from the front, then tries the rest as a key name, and only if that fails
 * as a single character. Names are compared without regard to case, and an unknown part makes the
 * whole text fail rather than being skipped.
 */
#include "key_names.h"

#include <string>

#include "whole_number.h"
#include "win/keyboard_state.h"
#include "zw/codepage.h"
#include "zw/test_input.h"

namespace zw::control {

namespace {

struct Named {
    const char* name;
    unsigned vk;
};

// Several spellings may share one key; the table is searched from the top and the first match
// wins.
constexpr Named kKeys[] = {
    {"RETURN", VK_RETURN},
    {"ENTER", VK_RETURN},
    {"ESCAPE", VK_ESCAPE},
    {"ESC", VK_ESCAPE},
    {"TAB", VK_TAB},
    {"SPACE", VK_SPACE},
    {"BACK", VK_BACK},
    {"BACKSPACE", VK_BACK},
    {"DELETE", VK_DELETE},
    {"DEL", VK_DELETE},
    {"INSERT", VK_INSERT},
    {"HOME", VK_HOME},
    {"END", VK_END},
    {"PRIOR", VK_PRIOR},
    {"PAGEUP", VK_PRIOR},
    {"NEXT", VK_NEXT},
    {"PAGEDOWN", VK_NEXT},
    {"LEFT", VK_LEFT},
    {"RIGHT", VK_RIGHT},
    {"UP", VK_UP},
    {"DOWN", VK_DOWN},
    {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL},
    {"MENU", VK_MENU},
    {"CAPITAL", VK_CAPITAL},
    {"PAUSE", VK_PAUSE},
    {"SNAPSHOT", VK_SNAPSHOT},
    {"APPS", VK_APPS},
    {"NUMLOCK", VK_NUMLOCK},
    {"SCROLL", VK_SCROLL},
    {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},
    {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},
    {"OEM_1", VK_OEM_1},
    {"OEM_2", VK_OEM_2},
    {"OEM_3", VK_OEM_3},
    {"OEM_4", VK_OEM_4},
    {"OEM_5", VK_OEM_5},
    {"OEM_6", VK_OEM_6},
    {"OEM_7", VK_OEM_7},
    {"OEM_8", VK_OEM_8},
    {"OEM_102", VK_OEM_102},
    {"OEM_PLUS", VK_OEM_PLUS},
    {"OEM_COMMA", VK_OEM_COMMA},
    {"OEM_MINUS", VK_OEM_MINUS},
    {"OEM_PERIOD", VK_OEM_PERIOD},
};

std::optional<unsigned> named_key(std::string_view name) {
    for (const auto& k : kKeys)
        if (zw::equal_nocase_1252(name, k.name)) return k.vk;
    // Matches a prefix followed by a decimal number below `count`. The bare prefix does not match,
    // so "F" alone is left to be typed as a character.
    auto numbered = [&](std::string_view prefix, unsigned first,
                        unsigned count) -> std::optional<unsigned> {
        if (name.size() <= prefix.size() ||
            !zw::equal_nocase_1252(name.substr(0, prefix.size()), prefix))
            return std::nullopt;
        auto n = whole_number<unsigned>(name.substr(prefix.size()));
        if (!n || *n >= count) return std::nullopt;
        return first + *n;
    };
    // The count of 25 lets 0 to 24 through and the second test drops "F0"; "F5" becomes VK_F1 + 4.
    if (auto f = numbered("F", 0, 25); f && *f >= 1) return VK_F1 + *f - 1;
    if (auto n = numbered("NUMPAD", VK_NUMPAD0, 10)) return n;
    // The prefix is removed by hand because from_chars does not accept "0x" even in base 16.
    // "0x0D" gives 13, while 0 and 0xFF are outside the accepted range.
    if (name.size() > 2 && (name.substr(0, 2) == "0x" || name.substr(0, 2) == "0X")) {
        auto v = whole_number<unsigned>(name.substr(2), 16);
        if (v && *v >= 1 && *v <= 0xFE) return v;
    }
    return std::nullopt;
}

std::optional<unsigned> modifier(std::string_view name) {
    using namespace zw::test;
    if (zw::equal_nocase_1252(name, "Ctrl") || zw::equal_nocase_1252(name, "Control")) return Ctrl;
    if (zw::equal_nocase_1252(name, "Alt")) return Alt;
    if (zw::equal_nocase_1252(name, "Shift")) return Shift;
    if (zw::equal_nocase_1252(name, "AltGr")) return AltGr;
    return std::nullopt;
}

bool letter_or_digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::optional<KeyStroke> parse_key(std::string_view spec) {
    if (spec.empty() || spec.size() > 64) return std::nullopt;
    KeyStroke k;
    // Modifiers up to the last '+' that is not the key itself ("Ctrl++").
    for (;;) {
        // A '+' at either end of what is left is the key itself. "Ctrl++" loses "Ctrl+" in the
        // first round, then stops at the remaining "+".
        auto plus = spec.find('+');
        if (plus == std::string_view::npos || plus + 1 == spec.size() || plus == 0) break;
        auto m = modifier(spec.substr(0, plus));
        if (!m) return std::nullopt;
        k.modifiers |= *m;
        spec.remove_prefix(plus + 1);
    }
    if (auto vk = named_key(spec)) {
        k.vk = *vk;
        return k;
    }
    bool lossless = true;
    // The length is tested after the conversion, not before: an e acute is two bytes in UTF-8 but
    // the single byte 0xE9 in Windows-1252.
    std::string ch = zw::utf8_to_cp1252(spec, &lossless);
    if (!lossless || ch.size() != 1) return std::nullopt;
    if (k.modifiers && letter_or_digit(ch[0])) {
        // The virtual keys of letters and digits equal their upper-case ASCII codes, so "Ctrl+s"
        // and "Ctrl+S" both give 0x53.
        k.vk = static_cast<unsigned char>(ch[0] >= 'a' ? ch[0] - 'a' + 'A' : ch[0]);
        return k;
    }
    k.character = ch[0];
    return k;
}

// Each piece between '+' signs must be a modifier, including the last, so "Ctrl+" fails on its
// empty end. Repeating a modifier changes nothing, as the bits are merged with OR.
std::optional<unsigned> parse_modifiers(std::string_view text) {
    unsigned out = 0;
    if (text.empty() || text == "-") return out;
    for (;;) {
        auto plus = text.find('+');
        auto m = modifier(text.substr(0, plus));
        if (!m) return std::nullopt;
        out |= *m;
        if (plus == std::string_view::npos) return out;
        text.remove_prefix(plus + 1);
    }
}

} // namespace zw::control
