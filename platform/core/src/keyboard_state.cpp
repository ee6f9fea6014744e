// Key states: one physical table for the process (what GetAsyncKeyState
// reads) and one per thread, as of the last key message the thread retrieved
// (what GetKeyState reads). Each byte: 0x80 down, 0x01 toggled.
#include "win/keyboard_state.h"

#include <array>
#include <atomic>
#include <cstring>

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;
constexpr BYTE kPressedSinceRead = 0x02;  // async table only

struct KeyPair {
    int combined;
    int left;
    int right;
};
constexpr std::array<KeyPair, 3> kPairs{{
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
}};

// KeyTable does not check its index, so the functions that take a key code call this first. A code
// outside 0..255 reads as 0 and is ignored when set.
bool valid_key(int vk) {
    return vk >= 0 && vk < 256;
}

// Byte access common to the async table (atomics) and the thread table.
template <class Table>
struct KeyTable {
    Table& bytes;

    BYTE get(int vk) const { return bytes[vk]; }
    void put(int vk, BYTE v) { bytes[vk] = v; }

    // The toggle bit flips only on the change from up to down, so a repeated press of a held key
    // leaves it alone: 0x00 becomes 0x81 on press, stays 0x81 on repeat, and is 0x01 after
    // release.
    void press_one(int vk, bool down, bool mark_pressed) {
        BYTE v = get(vk);
        bool was_down = (v & kDown) != 0;
        if (down && !was_down) {
            v ^= kToggled;
            if (mark_pressed) v |= kPressedSinceRead;
        }
        v = down ? (v | kDown) : (v & ~kDown);
        put(vk, v);
    }

    // Keeps a combined code in step with its left and right codes. With both shifts down,
    // releasing VK_LSHIFT leaves VK_SHIFT down because VK_RSHIFT still holds it, and the toggle
    // bit of VK_SHIFT does not flip again.
    void press(int vk, bool down, bool mark_pressed) {
        for (const KeyPair& p : kPairs) {
            if (vk == p.left || vk == p.right) {
                press_one(vk, down, mark_pressed);
                bool any = (get(p.left) & kDown) || (get(p.right) & kDown);
                press_one(p.combined, any, mark_pressed);
                return;
            }
            if (vk == p.combined) {
                if (down) {
                    // A press that names no side counts as the left key, unless one side is
                    // already down.
                    if (!(get(p.left) & kDown) && !(get(p.right) & kDown))
                        press_one(p.left, true, mark_pressed);
                } else {
                    // A release that names no side lifts both, otherwise a side would stay down
                    // under a released combined key.
                    press_one(p.left, false, mark_pressed);
                    press_one(p.right, false, mark_pressed);
                }
                press_one(vk, down, mark_pressed);
                return;
            }
        }
        press_one(vk, down, mark_pressed);
    }

    void toggle(int vk, bool on) {
        BYTE v = get(vk);
        put(vk, on ? (v | kToggled) : (v & ~kToggled));
    }
};

// The physical table: input and tests may write it from another thread than
// the one reading it.
struct AsyncBytes {
    std::array<std::atomic<BYTE>, 256> bytes{};
    // Stands in for a BYTE& so that KeyTable can read and assign bytes[vk] the same way for both
    // tables while each access stays atomic.
    struct Ref {
        std::atomic<BYTE>& a;
        operator BYTE() const { return a.load(std::memory_order_relaxed); }
        Ref& operator=(BYTE v) {
            a.store(v, std::memory_order_relaxed);
            return *this;
        }
    };
    Ref operator[](int i) { return Ref{bytes[i]}; }
};

AsyncBytes& async_table() {
    static AsyncBytes table;
    return table;
}

std::array<BYTE, 256>& thread_table() {
    thread_local std::array<BYTE, 256> table{};
    return table;
}

KeyTable<AsyncBytes> async_keys() {
    return {async_table()};
}
KeyTable<std::array<BYTE, 256>> thread_keys() {
    return {thread_table()};
}

}  // namespace

SHORT GetKeyState(int virtual_key) {
    if (!valid_key(virtual_key)) return 0;
    BYTE v = thread_table()[virtual_key] & (kDown | kToggled);
    // Going through a signed byte copies the down bit into the high byte: 0x81 becomes 0xFF81, a
    // negative SHORT, while 0x01 stays 1.
    return static_cast<SHORT>(static_cast<std::int8_t>(v));
}

SHORT GetAsyncKeyState(int virtual_key) {
    if (!valid_key(virtual_key)) return 0;
    std::atomic<BYTE>& a = async_table().bytes[virtual_key];
    // Reads the byte and clears the pressed mark in one atomic step, so a press is reported once.
    // A key newly pressed and still held gives 0x8001, then 0x8000 on the next call.
    BYTE v = a.fetch_and(static_cast<BYTE>(~kPressedSinceRead));
    int result = ((v & kDown) ? 0x8000 : 0) | ((v & kPressedSinceRead) ? 1 : 0);
    return static_cast<SHORT>(result);
}

BOOL GetKeyboardState(BYTE* state256) {
    if (!state256) return FALSE;
    for (int i = 0; i < 256; ++i) state256[i] = thread_table()[i] & (kDown | kToggled);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* state256) {
    if (!state256) return FALSE;
    for (int i = 0; i < 256; ++i) thread_table()[i] = state256[i] & (kDown | kToggled);
    return TRUE;
}

namespace zw {

void set_key_down(int virtual_key, bool down) {
    set_async_key_down(virtual_key, down);
    set_thread_key_down(virtual_key, down);
}

void set_key_toggled(int virtual_key, bool toggled) {
    if (!valid_key(virtual_key)) return;
    async_keys().toggle(virtual_key, toggled);
    thread_keys().toggle(virtual_key, toggled);
}

void reset_keyboard_state() {
    for (auto& a : async_table().bytes) a.store(0);
    thread_table().fill(0);
}

void set_async_key_down(int virtual_key, bool down) {
    if (!valid_key(virtual_key)) return;
    async_keys().press(virtual_key, down, true);
}

void set_thread_key_down(int virtual_key, bool down) {
    if (!valid_key(virtual_key)) return;
    // The thread table takes no pressed mark, which only GetAsyncKeyState reports.
    thread_keys().press(virtual_key, down, false);
}

}  // namespace zw
