// Printer device settings kept as hexadecimal keys of the settings file.
#include <cstdio>
#include <cstring>
#include <string>

#include "printer_choice.h"
#include "settings_store.h"
#include "win/memory.h"

namespace {

// Turns a DEVMODE block into hexadecimal text keys and back. Key 0 holds the size in decimal and
// key n the bytes from (n - 1) * 40 on. Saving drops trailing zero bytes and loading restores them
// from zero-filled memory, so the size key, not the number of keys, tells how long a block is. The
// key layout must stay the same in saving, loading and clearing.
std::string key_name(int n) {
    char key[24];
    std::snprintf(key, sizeof key, "32ImpConfig%2.2d", n);
    return key;
}

// Lower case only, matching the "%2.2x" that SaveDevMode writes; any other character makes the
// whole block invalid on loading.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A locked block freed on leaving unless released.
struct OwnedBlock {
    HGLOBAL block{};
    ~OwnedBlock() {
        if (block) GlobalFree(block);
    }
    // Hands the block to the caller and empties the member, so the destructor has nothing to free.
    HGLOBAL release() {
        HGLOBAL b = block;
        block = HGLOBAL();
        return b;
    }
};

} // namespace

int SaveDevMode(HGLOBAL devmode, int size, LPCSTR section) {
    if (size <= 0 || size > kDevModeMaxBytes) return 0;
    // Keeps the loops below from reading past the block; GlobalSize may exceed the size asked for,
    // so only a smaller one is refused.
    if (static_cast<int>(GlobalSize(devmode)) < size) return 0;
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(devmode));
    if (!bytes) return 0;
    // For 220 bytes whose last nonzero one is byte 99, used becomes 100 and three keys hold 40, 40
    // and 20 bytes. It stops at 1, so a block of zeros still writes one key.
    int used = size;
    while (used > 1 && bytes[used - 1] == 0) --used;
    WriteSetting(section, key_name(0).c_str(), std::to_string(size).c_str());
    int key = 0;
    for (int offset = 0; offset < used; offset += kDevModeBytesPerKey) {
        std::string digits;
        for (int i = offset; i < used && i < offset + kDevModeBytesPerKey; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%2.2x", bytes[i]);
            digits += pair;
        }
        WriteSetting(section, key_name(++key).c_str(), digits.c_str());
    }
    GlobalUnlock(devmode);
    // Keys of a longer block stored before would otherwise be read back
    // as part of this one.
    for (int n = key + 1; n <= kDevModeKeys; ++n) WriteSetting(section, key_name(n).c_str(), nullptr);
    return 1;
}

HGLOBAL LoadDevMode(LPCSTR section, WORD* size) {
    *size = 0;
    char text[256] = "";
    if (!ReadSettingString(section, key_name(0).c_str(), text, sizeof text)) return HGLOBAL();
    const int count = ReadSettingInt(section, key_name(0).c_str());
    // 49 keys hold at most 1,960 bytes: a larger count is not one we wrote.
    if (count <= 0 || count > kDevModeMaxBytes) return HGLOBAL();
    OwnedBlock owned{GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(count))};
    if (!owned.block) return HGLOBAL();
    auto* bytes = static_cast<unsigned char*>(GlobalLock(owned.block));
    if (!bytes) return HGLOBAL();
    bool valid = true;
    // Rounded up: 220 bytes take (220 + 39) / 40 = 6 keys.
    const int keys = (count + kDevModeBytesPerKey - 1) / kDevModeBytesPerKey;
    for (int n = 1; n <= keys && valid; ++n) {
        // A missing key is no error: it stands for trailing zeros that were left out, and the
        // memory is already zero.
        if (!ReadSettingString(section, key_name(n).c_str(), text, sizeof text)) continue;
        const std::size_t length = std::strlen(text);
        const int offset = (n - 1) * kDevModeBytesPerKey;
        // A key may be short but must hold whole bytes inside the block: with 220 bytes, key 6
        // starts at 200 and may bring at most 20.
        if (length > 2 * kDevModeBytesPerKey || length % 2 != 0 ||
            offset + static_cast<int>(length / 2) > count) {
            valid = false;
            break;
        }
        for (std::size_t i = 0; i < length; i += 2) {
            const int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
            if (high < 0 || low < 0) {
                valid = false;
                break;
            }
            bytes[offset + i / 2] = static_cast<unsigned char>(high * 16 + low);
        }
    }
    GlobalUnlock(owned.block);
    if (!valid) return HGLOBAL();
    *size = static_cast<WORD>(count);
    return owned.release();
}

int ClearDevMode(LPCSTR section) {
    // Starts at 0 so that the size key goes too; without it LoadDevMode finds nothing stored.
    for (int n = 0; n <= kDevModeKeys; ++n) WriteSetting(section, key_name(n).c_str(), nullptr);
    return 1;
}

bool IsDevModeForDevice(HGLOBAL devmode, LPCSTR device) {
    // A DEVMODEA begins with its 32-byte device name, the only part read here.
    if (GlobalSize(devmode) < 32) return false;
    const auto* bytes = static_cast<const char*>(GlobalLock(devmode));
    if (!bytes) return false;
    // The name may fill all 32 bytes without a terminator, hence the bounded length.
    std::string name(bytes, strnlen(bytes, 32));
    GlobalUnlock(devmode);
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    return std::string_view(device ? device : "").starts_with(name);
}
