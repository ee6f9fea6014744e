// Keyboard layouts: US and French AZERTY. Scan codes to virtual keys, keys
// to characters (shift, AltGr, Caps Lock, Ctrl), dead keys, key names.
#pragma once

#include <optional>
#include <string>

#include "win/types.h"

namespace zw::win {

enum class Layout { US, French };

Layout current_layout();
void set_layout(Layout layout);

// The scan code of a virtual key in the current layout (0 when none).
UINT scan_of_vk(UINT vk, bool* extended = nullptr);
UINT vk_of_scan(UINT scan, bool extended);

// Characters of a key press for a key state: 0 chars, 1 char, a pending
// dead key (result -1, *dead set), or a dead key that did not combine
// (2 chars: the accent then the character).
struct KeyChars {
    int count = 0;
    unsigned char chars[2]{};
    bool dead = false;
};
KeyChars key_chars(UINT vk, UINT scan, const BYTE* key_state, unsigned char& pending_dead);

// The key and shift state (VkKeyScan's answer) that types `ch`, or -1.
SHORT key_for_char(unsigned char ch);
std::string key_name(UINT scan, bool extended);

} // namespace zw::win
