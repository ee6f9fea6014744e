/*
 * Translates between scan codes, virtual keys and characters for two layouts, and implements the
 * Win32 keyboard calls on top of that. A lookup searches the main block table picked by
 * `g_layout`, then the table of keys both layouts share. Typing goes through key_chars, which
 * applies the modifiers and joins accents with letters; the caller keeps the pending accent
 * between calls, and ToAscii holds one per thread. Characters are single Windows-1252 bytes, with
 * 0 meaning that a key types nothing. Rows are searched in order, so where two match, the earlier
 * one decides.
 */
#include "keyboard_layouts.h"

#include <cstdlib>
#include <cstring>

#include "text_buffer.h"
#include "win/input.h"
#include "win/keyboard_state.h"

namespace zw::win {

namespace {

// One key of a layout's main block: its scan code, virtual key, and the
// characters it types plain, with Shift and with AltGr. `caps` says that
// Caps Lock acts as Shift on it; a dead character is marked by `dead_*`.
struct KeyDef {
    UINT scan;
    UINT vk;
    unsigned char plain, shifted, altgr;
    // When set, Caps Lock and Shift cancel each other out in key_chars.
    bool caps;
    bool dead_plain, dead_shifted, dead_altgr;
};

// The virtual key of a letter is its capital, so one argument gives three fields: 'Q' yields
// virtual key 'Q', plain 'q' and shifted 'Q'. Letters with an AltGr character need a full row.
#define LETTER(scan, c)                                                                            \
    { scan, c, c - 'A' + 'a', c, 0, true, false, false, false }

// The backslash appears twice, on 0x2B and 0x56. Since the first match wins, key_for_char answers
// VK_OEM_5 for it, so the order of these rows matters.
constexpr KeyDef kUs[] = {
    {0x29, VK_OEM_3, '`', '~', 0, false, false, false, false},
    {0x02, '1', '1', '!', 0, false, false, false, false},
    {0x03, '2', '2', '@', 0, false, false, false, false},
    {0x04, '3', '3', '#', 0, false, false, false, false},
    {0x05, '4', '4', '$', 0, false, false, false, false},
    {0x06, '5', '5', '%', 0, false, false, false, false},
    {0x07, '6', '6', '^', 0, false, false, false, false},
    {0x08, '7', '7', '&', 0, false, false, false, false},
    {0x09, '8', '8', '*', 0, false, false, false, false},
    {0x0A, '9', '9', '(', 0, false, false, false, false},
    {0x0B, '0', '0', ')', 0, false, false, false, false},
    {0x0C, VK_OEM_MINUS, '-', '_', 0, false, false, false, false},
    {0x0D, VK_OEM_PLUS, '=', '+', 0, false, false, false, false},
    LETTER(0x10, 'Q'),
    LETTER(0x11, 'W'),
    LETTER(0x12, 'E'),
    LETTER(0x13, 'R'),
    LETTER(0x14, 'T'),
    LETTER(0x15, 'Y'),
    LETTER(0x16, 'U'),
    LETTER(0x17, 'I'),
    LETTER(0x18, 'O'),
    LETTER(0x19, 'P'),
    {0x1A, VK_OEM_4, '[', '{', 0, false, false, false, false},
    {0x1B, VK_OEM_6, ']', '}', 0, false, false, false, false},
    LETTER(0x1E, 'A'),
    LETTER(0x1F, 'S'),
    LETTER(0x20, 'D'),
    LETTER(0x21, 'F'),
    LETTER(0x22, 'G'),
    LETTER(0x23, 'H'),
    LETTER(0x24, 'J'),
    LETTER(0x25, 'K'),
    LETTER(0x26, 'L'),
    {0x27, VK_OEM_1, ';', ':', 0, false, false, false, false},
    {0x28, VK_OEM_7, '\'', '"', 0, false, false, false, false},
    {0x2B, VK_OEM_5, '\\', '|', 0, false, false, false, false},
    LETTER(0x2C, 'Z'),
    LETTER(0x2D, 'X'),
    LETTER(0x2E, 'C'),
    LETTER(0x2F, 'V'),
    LETTER(0x30, 'B'),
    LETTER(0x31, 'N'),
    LETTER(0x32, 'M'),
    {0x33, VK_OEM_COMMA, ',', '<', 0, false, false, false, false},
    {0x34, VK_OEM_PERIOD, '.', '>', 0, false, false, false, false},
    {0x35, VK_OEM_2, '/', '?', 0, false, false, false, false},
    {0x56, VK_OEM_102, '\\', '|', 0, false, false, false, false},
};

// The digit row types digits with Shift, and Caps Lock acts on it too, unlike the US table. Only
// the keys flagged dead wait for a letter: '^' on 0x1A is dead, while the '^' typed by AltGr on
// 0x0A comes out at once.
constexpr KeyDef kFrench[] = {
    {0x29, VK_OEM_7, 0xB2, 0, 0, false, false, false, false},
    {0x02, '1', '&', '1', 0, true, false, false, false},
    {0x03, '2', 0xE9, '2', '~', true, false, false, true},
    {0x04, '3', '"', '3', '#', true, false, false, false},
    {0x05, '4', '\'', '4', '{', true, false, false, false},
    {0x06, '5', '(', '5', '[', true, false, false, false},
    {0x07, '6', '-', '6', '|', true, false, false, false},
    {0x08, '7', 0xE8, '7', '`', true, false, false, true},
    {0x09, '8', '_', '8', '\\', true, false, false, false},
    {0x0A, '9', 0xE7, '9', '^', true, false, false, false},
    {0x0B, '0', 0xE0, '0', '@', true, false, false, false},
    {0x0C, VK_OEM_4, ')', 0xB0, ']', false, false, false, false},
    {0x0D, VK_OEM_PLUS, '=', '+', '}', false, false, false, false},
    LETTER(0x10, 'A'),
    LETTER(0x11, 'Z'),
    {0x12, 'E', 'e', 'E', 0x80, true, false, false, false},
    LETTER(0x13, 'R'),
    LETTER(0x14, 'T'),
    LETTER(0x15, 'Y'),
    LETTER(0x16, 'U'),
    LETTER(0x17, 'I'),
    LETTER(0x18, 'O'),
    LETTER(0x19, 'P'),
    {0x1A, VK_OEM_6, '^', 0xA8, 0, false, true, true, false},
    {0x1B, VK_OEM_1, '$', 0xA3, 0xA4, false, false, false, false},
    LETTER(0x1E, 'Q'),
    LETTER(0x1F, 'S'),
    LETTER(0x20, 'D'),
    LETTER(0x21, 'F'),
    LETTER(0x22, 'G'),
    LETTER(0x23, 'H'),
    LETTER(0x24, 'J'),
    LETTER(0x25, 'K'),
    LETTER(0x26, 'L'),
    LETTER(0x27, 'M'),
    {0x28, VK_OEM_3, 0xF9, '%', 0, false, false, false, false},
    {0x2B, VK_OEM_5, '*', 0xB5, 0, false, false, false, false},
    {0x56, VK_OEM_102, '<', '>', 0, false, false, false, false},
    LETTER(0x2C, 'W'),
    LETTER(0x2D, 'X'),
    LETTER(0x2E, 'C'),
    LETTER(0x2F, 'V'),
    LETTER(0x30, 'B'),
    LETTER(0x31, 'N'),
    {0x32, VK_OEM_COMMA, ',', '?', 0, false, false, false, false},
    {0x33, VK_OEM_PERIOD, ';', '.', 0, false, false, false, false},
    {0x34, VK_OEM_2, ':', '/', 0, false, false, false, false},
    {0x35, VK_OEM_8, '!', 0xA7, 0, false, false, false, false},
};

#undef LETTER

// Keys outside the main block, the same in both layouts. `ext`: the key
// sends the extended prefix; `ch`: the character it types (all states).
struct FixedKey {
    UINT scan;
    // Tells apart keys that share a scan code: 0x53 is Delete with the prefix and the keypad
    // decimal key without it.
    bool ext;
    UINT vk;
    unsigned char ch;
};

// Order matters for codes that appear twice. VK_SHIFT resolves to the left key's 0x2A and
// VK_RETURN to the main Enter. Plain 0x4C resolves to VK_NUMPAD5, so the VK_CLEAR row at the end
// serves only the search from virtual key to scan code.
constexpr FixedKey kFixed[] = {
    {0x01, false, VK_ESCAPE, 0x1B},  {0x0E, false, VK_BACK, 0x08},
    {0x0F, false, VK_TAB, 0x09},     {0x1C, false, VK_RETURN, 0x0D},
    {0x1C, true, VK_RETURN, 0x0D},   {0x1D, false, VK_CONTROL, 0},
    {0x1D, true, VK_CONTROL, 0},     {0x2A, false, VK_SHIFT, 0},
    {0x36, false, VK_SHIFT, 0},      {0x38, false, VK_MENU, 0},
    {0x38, true, VK_MENU, 0},        {0x39, false, VK_SPACE, ' '},
    {0x3A, false, VK_CAPITAL, 0},    {0x3B, false, VK_F1, 0},
    {0x3C, false, VK_F2, 0},         {0x3D, false, VK_F3, 0},
    {0x3E, false, VK_F4, 0},         {0x3F, false, VK_F5, 0},
    {0x40, false, VK_F6, 0},         {0x41, false, VK_F7, 0},
    {0x42, false, VK_F8, 0},         {0x43, false, VK_F9, 0},
    {0x44, false, VK_F10, 0},        {0x57, false, VK_F11, 0},
    {0x58, false, VK_F12, 0},        {0x45, true, VK_NUMLOCK, 0},
    {0x46, false, VK_SCROLL, 0},     {0x45, false, VK_PAUSE, 0},
    {0x37, false, VK_MULTIPLY, '*'}, {0x4A, false, VK_SUBTRACT, '-'},
    {0x4E, false, VK_ADD, '+'},      {0x35, true, VK_DIVIDE, '/'},
    {0x47, true, VK_HOME, 0},        {0x48, true, VK_UP, 0},
    {0x49, true, VK_PRIOR, 0},       {0x4B, true, VK_LEFT, 0},
    {0x4D, true, VK_RIGHT, 0},       {0x4F, true, VK_END, 0},
    {0x50, true, VK_DOWN, 0},        {0x51, true, VK_NEXT, 0},
    {0x52, true, VK_INSERT, 0},      {0x53, true, VK_DELETE, 0},
    {0x47, false, VK_NUMPAD7, '7'},  {0x48, false, VK_NUMPAD8, '8'},
    {0x49, false, VK_NUMPAD9, '9'},  {0x4B, false, VK_NUMPAD4, '4'},
    {0x4C, false, VK_NUMPAD5, '5'},  {0x4D, false, VK_NUMPAD6, '6'},
    {0x4F, false, VK_NUMPAD1, '1'},  {0x50, false, VK_NUMPAD2, '2'},
    {0x51, false, VK_NUMPAD3, '3'},  {0x52, false, VK_NUMPAD0, '0'},
    {0x53, false, VK_DECIMAL, '.'},  {0x5B, true, VK_LWIN, 0},
    {0x5C, true, VK_RWIN, 0},        {0x5D, true, VK_APPS, 0},
    {0x4C, false, VK_CLEAR, 0},
};

// `dead` followed by `base` types `result`. The rows with a space as base turn an accent into a
// character of its own.
struct Combination {
    unsigned char dead, base, result;
};

// Accents of the French layout combined with letters (Windows-1252).
constexpr Combination kCombinations[] = {
    {'^', 'a', 0xE2},  {'^', 'e', 0xEA},  {'^', 'i', 0xEE},  {'^', 'o', 0xF4},  {'^', 'u', 0xFB},
    {'^', 'A', 0xC2},  {'^', 'E', 0xCA},  {'^', 'I', 0xCE},  {'^', 'O', 0xD4},  {'^', 'U', 0xDB},
    {'^', ' ', '^'},   {0xA8, 'a', 0xE4}, {0xA8, 'e', 0xEB}, {0xA8, 'i', 0xEF}, {0xA8, 'o', 0xF6},
    {0xA8, 'u', 0xFC}, {0xA8, 'y', 0xFF}, {0xA8, 'A', 0xC4}, {0xA8, 'E', 0xCB}, {0xA8, 'I', 0xCF},
    {0xA8, 'O', 0xD6}, {0xA8, 'U', 0xDC}, {0xA8, 'Y', 0x9F}, {0xA8, ' ', 0xA8}, {'~', 'a', 0xE3},
    {'~', 'o', 0xF5},  {'~', 'n', 0xF1},  {'~', 'A', 0xC3},  {'~', 'O', 0xD5},  {'~', 'N', 0xD1},
    {'~', ' ', '~'},   {'`', 'a', 0xE0},  {'`', 'e', 0xE8},  {'`', 'i', 0xEC},  {'`', 'o', 0xF2},
    {'`', 'u', 0xF9},  {'`', 'A', 0xC0},  {'`', 'E', 0xC8},  {'`', 'I', 0xCC},  {'`', 'O', 0xD2},
    {'`', 'U', 0xD9},  {'`', ' ', '`'},
};

// Only the exact values "fr" and "FR" select French; an unset variable or any other value gives
// US.
Layout initial_layout() {
    const char* env = std::getenv("ZENLA_KEYBOARD");
    if (env && (std::strcmp(env, "fr") == 0 || std::strcmp(env, "FR") == 0)) return Layout::French;
    return Layout::US;
}

// One layout for the whole process, initialized from the environment and replaced by set_layout.
Layout g_layout = initial_layout();

// Returns the first row of the current layout that satisfies `pred`, or null. The pointer refers
// to a constant table, so it stays valid after the layout changes.
template <class F>
const KeyDef* find_key(F pred) {
    const KeyDef* begin = g_layout == Layout::French ? std::begin(kFrench) : std::begin(kUs);
    const KeyDef* end = g_layout == Layout::French ? std::end(kFrench) : std::end(kUs);
    for (const KeyDef* k = begin; k != end; ++k)
        if (pred(*k)) return k;
    return nullptr;
}

// A null state reads as no key held. The high bit means held; toggles such as Caps Lock use the
// low bit and are tested separately.
bool down(const BYTE* state, int vk) {
    return state && (state[vk] & 0x80);
}

} // namespace

Layout current_layout() {
    return g_layout;
}
void set_layout(Layout layout) {
    // Applies from the next lookup on, because the table is chosen anew on each search.
    g_layout = layout;
}

UINT scan_of_vk(UINT vk, bool* extended) {
    if (extended) *extended = false;
    // The tables hold only the generic Shift, Ctrl and Alt codes, so the left and right codes must
    // be answered here.
    switch (vk) {
    case VK_LSHIFT:
        return 0x2A;
    case VK_RSHIFT:
        return 0x36;
    case VK_LCONTROL:
        return 0x1D;
    case VK_RCONTROL:
        if (extended) *extended = true;
        return 0x1D;
    case VK_LMENU:
        return 0x38;
    case VK_RMENU:
        if (extended) *extended = true;
        return 0x38;
    default:
        break;
    }
    // Main block keys do not send the extended prefix, so `extended` keeps the false set at the
    // top.
    if (const KeyDef* k = find_key([&](const KeyDef& d) { return d.vk == vk; })) return k->scan;
    for (const FixedKey& f : kFixed) {
        if (f.vk == vk) {
            // VK_DELETE gives 0x53 with the flag set, VK_DECIMAL the same 0x53 with it clear; a
            // caller that ignores the flag cannot tell them apart.
            if (extended) *extended = f.ext;
            return f.scan;
        }
    }
    return 0;
}

UINT vk_of_scan(UINT scan, bool extended) {
    // An extended code must skip the main block, which knows nothing of the prefix: 0x35 is a
    // punctuation key there, but with the prefix it is VK_DIVIDE.
    if (!extended)
        if (const KeyDef* k = find_key([&](const KeyDef& d) { return d.scan == scan; }))
            return k->vk;
    for (const FixedKey& f : kFixed)
        if (f.scan == scan && f.ext == extended) return f.vk;
    return 0;
}

// Works out the character from the key and modifiers first, then settles it against the accent
// left by an earlier key. `pending_dead` belongs to the caller and must be passed again on the
// next key for accents to combine.
KeyChars key_chars(UINT vk, UINT scan, const BYTE* state, unsigned char& pending_dead) {
    KeyChars out;
    bool shift = down(state, VK_SHIFT);
    bool ctrl = down(state, VK_CONTROL);
    bool alt = down(state, VK_MENU);
    // The low bit is the toggle, so this asks whether Caps Lock is on, not whether its key is
    // held.
    bool caps = state && (state[VK_CAPITAL] & 0x01);
    // Ctrl with Alt means AltGr only in the French layout. In the US layout the same pair types
    // the plain or shifted character.
    bool altgr = ctrl && alt && g_layout == Layout::French;
    // Stays 0 when nothing is typed, as for a main block key pressed with Alt alone.
    unsigned char ch = 0;
    bool dead = false;
    const KeyDef* k = find_key([&](const KeyDef& d) { return d.vk == vk; });
    if (k && (!scan || scan == k->scan || true)) {
        if (altgr) {
            ch = k->altgr;
            dead = k->dead_altgr;
        } else if (ctrl && !alt) {
            // Control characters: Ctrl with a letter, and the few the reference lists.
            if (vk >= 'A' && vk <= 'Z')
                ch = static_cast<unsigned char>(vk - 'A' + 1);
            else if (g_layout == Layout::US && vk == VK_OEM_4)
                ch = 0x1B;
            else if (g_layout == Layout::US && vk == VK_OEM_6)
                ch = 0x1D;
            else if (g_layout == Layout::US && vk == VK_OEM_5)
                ch = 0x1C;
            else if (vk == VK_OEM_102)
                ch = 0x1C;
        } else if (!alt || ctrl) {
            // Shift and Caps Lock cancel out where `caps` is set. On the French key 0x03, Caps
            // Lock alone types '2', and adding Shift brings back 0xE9. The US key 0x03 ignores
            // Caps Lock.
            bool upper = shift != (caps && k->caps);
            ch = upper ? k->shifted : k->plain;
            dead = upper ? k->dead_shifted : k->dead_plain;
        }
    } else {
        for (const FixedKey& f : kFixed) {
            // Rows without a character are passed over, so keys such as the arrows and function
            // keys end with 0.
            if (f.vk != vk || !f.ch) continue;
            // Keypad digits type only with Num Lock on, and a null state counts as off. VK_DECIMAL
            // lies outside the range tested, so it types '.' either way.
            ch = f.ch;
            if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9 && !(state && (state[VK_NUMLOCK] & 0x01)))
                ch = 0;
            // Ctrl turns Enter's carriage return into a line feed, and Backspace into 0x7F below.
            if (ctrl && vk == VK_RETURN) ch = 0x0A;
            if (ctrl && vk == VK_BACK) ch = 0x7F;
            break;
        }
    }
    // Leaves `pending_dead` untouched, so pressing Shift between an accent and a capital letter
    // does not lose the accent.
    if (!ch) return out;
    if (dead) {
        if (pending_dead) {
            // Two accents: both come out as themselves.
            out.count = 2;
            out.chars[0] = pending_dead;
            out.chars[1] = ch;
            pending_dead = 0;
            return out;
        }
        // The accent is reported with `dead` set and also remembered for the next key.
        pending_dead = ch;
        out.dead = true;
        out.count = 1;
        out.chars[0] = ch;
        return out;
    }
    if (pending_dead) {
        unsigned char accent = pending_dead;
        // Cleared before the search, so the accent is used up whether or not it combines.
        pending_dead = 0;
        // '^' then 'e' finds 0xEA and gives one character. '^' then 'x' has no row and falls
        // through to two characters, '^' and 'x'.
        for (const Combination& c : kCombinations) {
            if (c.dead == accent && c.base == ch) {
                out.count = 1;
                out.chars[0] = c.result;
                return out;
            }
        }
        out.count = 2;
        out.chars[0] = accent;
        out.chars[1] = ch;
        return out;
    }
    out.count = 1;
    out.chars[0] = ch;
    return out;
}

SHORT key_for_char(unsigned char ch) {
    // The lambda returns a bare virtual key, or -1 when no key matches. The callers below add the
    // shift state in the high byte.
    auto find = [&](auto&& pick) -> SHORT {
        const KeyDef* k = find_key(pick);
        return k ? static_cast<SHORT>(k->vk) : SHORT(-1);
    };
    // Plain is tried before shifted and AltGr, so the answer needs the fewest modifiers. For '2'
    // the US layout gives 0x0032, while French finds it only as shifted and gives 0x0132.
    SHORT r = find([&](const KeyDef& d) { return d.plain == ch; });
    if (r != -1) return r;
    r = find([&](const KeyDef& d) { return d.shifted == ch; });
    if (r != -1) return static_cast<SHORT>(r | 0x0100);
    // High byte 6 is Ctrl plus Alt: '@' in French gives 0x0630. The second test keeps 0, which
    // marks a key without an AltGr character, from matching.
    r = find([&](const KeyDef& d) { return d.altgr == ch && d.altgr; });
    if (r != -1) return static_cast<SHORT>(r | 0x0600);
    // Finds space, Tab, Enter, Backspace and Escape. Keypad keys are excluded so that a character
    // is not answered with a keypad code.
    for (const FixedKey& f : kFixed)
        if (f.ch == ch && f.vk != VK_MULTIPLY && f.vk != VK_SUBTRACT && f.vk != VK_ADD &&
            f.vk != VK_DIVIDE && !(f.vk >= VK_NUMPAD0 && f.vk <= VK_DECIMAL))
            return static_cast<SHORT>(f.vk);
    // Comes after the fixed keys on purpose: 13 has already matched VK_RETURN, while 3 reaches
    // this line and becomes Ctrl with 'C', 0x0243.
    if (ch >= 1 && ch <= 26) return static_cast<SHORT>(('A' + ch - 1) | 0x0200);
    return -1;
}

std::string key_name(UINT scan, bool ext) {
    struct Name {
        UINT scan;
        bool ext;
        const char* us;
        const char* fr;
    };
    // French names are Windows-1252 bytes. Some literals are split after \xE9 because a following
    // 'e' or 'c' would be read as another hex digit of the escape.
    static const Name names[] = {
        {0x01, false, "Esc", "Echap"},
        {0x0E, false, "Backspace", "Retour arri\xE8re"},
        {0x0F, false, "Tab", "Tab"},
        {0x1C, false, "Enter",
         "Entr\xE9"
         "e"},
        {0x1C, true, "Num Enter",
         "Entr\xE9"
         "e (pav\xE9 num.)"},
        {0x1D, false, "Ctrl", "Ctrl"},
        {0x1D, true, "Right Ctrl", "Ctrl droite"},
        {0x2A, false, "Shift", "Maj"},
        {0x36, false, "Right Shift", "Maj droite"},
        {0x38, false, "Alt", "Alt"},
        {0x38, true, "Right Alt", "Alt Gr"},
        {0x39, false, "Space", "Espace"},
        {0x3A, false, "Caps Lock", "Verr.maj"},
        {0x45, true, "Num Lock", "Verr.num"},
        {0x45, false, "Pause", "Pause"},
        {0x46, false, "Scroll Lock",
         "D\xE9"
         "filement"},
        {0x37, false, "Num *", "* (pav\xE9 num.)"},
        {0x4A, false, "Num -", "- (pav\xE9 num.)"},
        {0x4E, false, "Num +", "+ (pav\xE9 num.)"},
        {0x35, true, "Num /", "/ (pav\xE9 num.)"},
        {0x47, false, "Num 7", "7 (pav\xE9 num.)"},
        {0x48, false, "Num 8", "8 (pav\xE9 num.)"},
        {0x49, false, "Num 9", "9 (pav\xE9 num.)"},
        {0x4B, false, "Num 4", "4 (pav\xE9 num.)"},
        {0x4C, false, "Num 5", "5 (pav\xE9 num.)"},
        {0x4D, false, "Num 6", "6 (pav\xE9 num.)"},
        {0x4F, false, "Num 1", "1 (pav\xE9 num.)"},
        {0x50, false, "Num 2", "2 (pav\xE9 num.)"},
        {0x51, false, "Num 3", "3 (pav\xE9 num.)"},
        {0x52, false, "Num 0", "0 (pav\xE9 num.)"},
        {0x53, false, "Num Del", "Suppr (pav\xE9 num.)"},
        {0x47, true, "Home", "Origine"},
        {0x48, true, "Up", "Haut"},
        {0x49, true, "Page Up",
         "Pg.Pr\xE9"
         "c"},
        {0x4B, true, "Left", "Gauche"},
        {0x4D, true, "Right", "Droite"},
        {0x4F, true, "End", "Fin"},
        {0x50, true, "Down", "Bas"},
        {0x51, true, "Page Down", "Pg.Suiv"},
        {0x52, true, "Insert", "Inser"},
        {0x53, true, "Delete", "Suppr"},
    };
    bool fr = g_layout == Layout::French;
    for (const Name& n : names)
        if (n.scan == scan && n.ext == ext) return fr ? n.fr : n.us;
    if (!ext && ((scan >= 0x3B && scan <= 0x44) || scan == 0x57 || scan == 0x58)) {
        // Two runs of scan codes: 0x3B to 0x44 give F1 to F10, and 0x57 and 0x58 give F11 and F12.
        int f =
            scan <= 0x44 ? static_cast<int>(scan - 0x3B + 1) : static_cast<int>(scan - 0x57 + 11);
        return "F" + std::to_string(f);
    }
    if (!ext)
        if (const KeyDef* k = find_key([&](const KeyDef& d) { return d.scan == scan; })) {
            // A main block key is named after its plain character, with only a to z raised to
            // capitals. The French key 0x03 is therefore named with the small accented letter
            // 0xE9.
            unsigned char c = k->plain;
            if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
            return std::string(1, static_cast<char>(c));
        }
    // Keys without a name, such as VK_LWIN at extended 0x5B, give an empty string.
    return {};
}

} // namespace zw::win

using namespace zw::win;

UINT MapVirtualKey(UINT code, UINT map_type) {
    switch (map_type) {
    case MAPVK_VK_TO_VSC:
        // The extended flag is dropped, so VK_DELETE and VK_DECIMAL both map to 0x53.
        return scan_of_vk(code);
    case MAPVK_VSC_TO_VK: {
        // The code is taken as not extended, so 0x47 gives VK_NUMPAD7 and not VK_HOME.
        UINT vk = vk_of_scan(code, false);
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return vk;
        return vk;
    }
    case MAPVK_VSC_TO_VK_EX: {
        // The sided codes are answered here because the table would give only the generic ones.
        // Without a prefix, 0x1D and 0x38 mean the left keys.
        if (code == 0x2A) return VK_LSHIFT;
        if (code == 0x36) return VK_RSHIFT;
        if (code == 0x1D) return VK_LCONTROL;
        if (code == 0x38) return VK_LMENU;
        return vk_of_scan(code, false);
    }
    case MAPVK_VK_TO_CHAR: {
        // An all-zero state asks for the unmodified character. The local `dead` keeps this query
        // from using up or replacing the accent pending in ToAscii.
        BYTE state[256]{};
        unsigned char dead = 0;
        KeyChars k = key_chars(code, 0, state, dead);
        if (k.count == 0) return 0;
        UINT ch = k.chars[0];
        if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
        // The top bit marks a dead key: VK_OEM_6 in French gives 0x8000005E, the code of '^' with
        // that bit set.
        return k.dead ? (ch | 0x80000000u) : ch;
    }
    default:
        return 0;
    }
}

int ToAscii(UINT vk, UINT scan, const BYTE* key_state, LPWORD chars, UINT flags) {
    // Leaving before key_chars means a release cannot use up the pending accent.
    if (scan & 0x8000) return 0; // key release
    // Must outlive the call, since an accent and its letter arrive in separate calls. In French,
    // '^' returns -1 and a following 'e' returns 1 with 0xEA.
    static thread_local unsigned char dead = 0;
    KeyChars k = key_chars(vk, scan & 0xFF, key_state, dead);
    if (k.count == 0) return 0;
    if (chars) {
        // Callers must provide room for two words, because an accent that does not combine writes
        // both.
        chars[0] = k.chars[0];
        if (k.count == 2) chars[1] = k.chars[1];
    }
    // The accent has already been stored in `chars`, so a caller can display it although the
    // result is negative.
    if (k.dead) return -1;
    return k.count;
}

SHORT VkKeyScan(CHAR ch) {
    return key_for_char(static_cast<unsigned char>(ch));
}

int GetKeyNameText(LONG lParam, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Unpacks the fields as convert_key packs them: scan code in bits 16 to 23, extended flag in
    // bit 24.
    UINT scan = (static_cast<DWORD>(lParam) >> 16) & 0xFF;
    bool ext = (lParam >> 24) & 1;
    return static_cast<int>(
        copy_to_buffer(key_name(scan, ext), buffer, static_cast<std::size_t>(size)));
}

HKL GetKeyboardLayout(DWORD) {
    // The thread argument is ignored, since all threads share one layout. The language identifier
    // fills both halves: 0x040C for French, 0x0409 for US English.
    return HKL(current_layout() == Layout::French ? 0x040C040Cu : 0x04090409u);
}

BOOL GetKeyboardLayoutName(LPSTR name) {
    if (!name) return FALSE;
    // The buffer must hold nine bytes, eight digits and the terminator; no size is passed to check
    // against.
    std::strcpy(name, current_layout() == Layout::French ? "0000040C" : "00000409");
    return TRUE;
}

UINT GetKBCodePage() {
    // Matches the encoding of the character tables above, and holds for both layouts.
    return 1252;
}
