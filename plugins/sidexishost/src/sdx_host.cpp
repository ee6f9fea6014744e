/*
 * Answers the command texts sent to the host window by driving the library. A reference count
 * decides when the library is initialised and uninitialised, and an acquisition leaves two memory
 * blocks in g_image that a later command joins and puts on the clipboard. HostWndProc passes
 * WM_SETTEXT to HostCommand, whose result goes back to the sender as the message's answer. An
 * acquisition needs a reference, but the held image outlives its release and goes only with the
 * next acquisition command.
 */
#include "sdx_host.h"

#include <span>

#include "dib_join.h"
#include "host_command.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/wow_handles.h"
#include "zwsdx/zwsdx.h"

namespace sidexishost {

namespace {

char kCaller[] = "Zenla";

int g_count = 0;

// The last acquisition's blocks, owned by the host from the hand-over on.
struct HeldImage {
    HGLOBAL header{};
    HGLOBAL pixels{};
    void free() {
        if (header) GlobalFree(header);
        if (pixels) GlobalFree(pixels);
        // Cleared so that a second free() or held() does not meet a handle already freed.
        header = pixels = HGLOBAL{};
    }
    bool held() const { return header && pixels; }
} g_image;

// A locked block as bytes; unlocked when it goes.
class LockedBlock {
  public:
    explicit LockedBlock(HGLOBAL block) : block_(block) {
        if (block_) data_ = static_cast<std::byte*>(GlobalLock(block_));
    }
    ~LockedBlock() {
        if (data_) GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    // A block that is null or cannot be locked gives an empty span, which the layout check counts
    // as a missing block.
    std::span<std::byte> bytes() const { return data_ ? std::span(data_, GlobalSize(block_)) : std::span<std::byte>{}; }

  private:
    HGLOBAL block_;
    std::byte* data_ = nullptr;
};

std::uint32_t held_packed_size() {
    if (!g_image.held()) return 0;
    LockedBlock header(g_image.header);
    return DibPackedSize(header.bytes(), GlobalSize(g_image.pixels));
}

LRESULT acquire(int kind, std::uint32_t owner_number) {
    // Dropped before the checks, so a refused acquisition also ends the old image.
    g_image.free();
    if (g_count <= 0 || !ZWSDX_SetType(kind)) return 0;
    // The low 16 bits alone name the owner, as a 16-bit window handle that is mapped to a 32-bit
    // one: 0x12345 is read as 0x2345.
    HWND owner = HWND(WOWHandle32(static_cast<WORD>(owner_number & 0xFFFF), WOW_TYPE_HWND));
    if (!ZWSDX_Acquire(owner, &g_image.header, &g_image.pixels)) {
        // A library that failed after handing over one block leaves it to us.
        g_image.free();
        return 0;
    }
    return static_cast<LRESULT>(held_packed_size());
}

} // namespace

void SdxAddRef() {
    if (g_count <= 0) ZWSDX_Initialize(kCaller);
    ++g_count;
}

int SdxRelease() {
    if (g_count <= 0) return 0;
    // From 2 the count falls to 1 and the library is left alone; from 1 it falls to 0 and the
    // library is uninitialised.
    if (--g_count == 0) ZWSDX_Uninitialize(kCaller);
    return g_count;
}

int ReferenceCount() {
    return g_count;
}

int PutLastImageOnClipboard(HWND host) {
    if (!g_image.held()) return 0;
    LockedBlock header(g_image.header);
    LockedBlock pixels(g_image.pixels);
    const std::size_t size = CheckedDibLayout(header.bytes(), pixels.bytes().size()).packed_size();
    if (size == 0) return 0;
    HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
    if (!packed) return 0;
    bool joined = false;
    {
        // The inner scope unlocks the block before it is freed or handed to the clipboard.
        LockedBlock to(packed);
        joined = JoinDib(header.bytes(), pixels.bytes(), to.bytes());
    }
    if (!joined || !OpenClipboard(host)) {
        // The block is still ours until SetClipboardData takes it over, so this exit has to free
        // it.
        GlobalFree(packed);
        return 0;
    }
    EmptyClipboard();
    SetClipboardData(CF_DIB, packed);
    CloseClipboard();
    return 1;
}

LRESULT HostCommand(HWND host, std::string_view text) {
    const HostCommandText command = ParseHostCommand(text);
    switch (command.word) {
    case CommandWord::Initialize: SdxAddRef(); return 1;
    case CommandWord::Uninitialize: return SdxRelease();
    case CommandWord::AcquireXI: return acquire(zwsdx::kIntraOral, command.first);
    case CommandWord::AcquireXP: return acquire(zwsdx::kPanoramic, command.first);
    case CommandWord::AcquireXC: return acquire(zwsdx::kThirdKind, command.first);
    case CommandWord::GetLastImage: return PutLastImageOnClipboard(host);
    case CommandWord::GetPanoExpoData: return 0; // the library gives no exposure data
    case CommandWord::Configure:
        // The library configures itself uninitialised when this is the only
        // reference, then is initialised again.
        if (g_count > 0) {
            SdxRelease();
            ZWSDX_Configure(host);
            SdxAddRef();
        } else {
            ZWSDX_Configure(host);
        }
        return 1;
    case CommandWord::None: return 0;
    }
    return 0;
}

LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        return HostCommand(window, text ? text : "");
    }
    case WM_CLOSE:
        // DefWindowProc would destroy the window whatever the count, so WM_CLOSE does not reach
        // it.
        if (g_count <= 0) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (g_count <= 0) PostQuitMessage(0);
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace sidexishost
