/*
 * Decides how a window message crosses to another process, where an address from the sender would
 * mean nothing. carry_for_send replaces the address in a few known messages with the data behind
 * it, or refuses the message. On the receiving side deliver_message rebuilds a local pointer and
 * makes the call, and take_answer then puts returned text into the sender's buffer. Posting has no
 * such payload, so can_post turns down whatever holds an address. Messages from WM_USER up pass as
 * plain numbers, because their meaning is private to the window or program.
 */
#include "message_carriage.h"

#include <algorithm>
#include <cstring>

#include "win/user.h"

namespace zw::desktop {

namespace {

using wire::Payload;

// Where a message below WM_USER keeps an address.
enum class Pointer { WParam, LParam, Both };

// One row of the table below: a message number and which of its parameters is an address when it
// is not zero.
struct PointerMessage {
    UINT message;
    Pointer where;
};

// Messages with an address among their parameters that are not carried.
constexpr PointerMessage kPointerMessages[] = {
    {0x0001, Pointer::LParam}, // WM_CREATE
    {0x0024, Pointer::LParam}, // WM_GETMINMAXINFO
    {0x002B, Pointer::LParam}, // WM_DRAWITEM
    {0x002C, Pointer::LParam}, // WM_MEASUREITEM
    {0x002D, Pointer::LParam}, // WM_DELETEITEM
    {0x0039, Pointer::LParam}, // WM_COMPAREITEM
    {0x0046, Pointer::LParam}, // WM_WINDOWPOSCHANGING
    {0x0047, Pointer::LParam}, // WM_WINDOWPOSCHANGED
    {0x004E, Pointer::LParam}, // WM_NOTIFY
    {0x0053, Pointer::LParam}, // WM_HELP
    {0x007C, Pointer::LParam}, // WM_STYLECHANGING
    {0x007D, Pointer::LParam}, // WM_STYLECHANGED
    {0x0081, Pointer::LParam}, // WM_NCCREATE
    {0x0083, Pointer::LParam}, // WM_NCCALCSIZE
    {0x0087, Pointer::LParam}, // WM_GETDLGCODE
    {0x00B0, Pointer::Both},   // EM_GETSEL
    {0x00B2, Pointer::LParam}, // EM_GETRECT
    {0x00B3, Pointer::LParam}, // EM_SETRECT
    {0x00B4, Pointer::LParam}, // EM_SETRECTNP
    {0x00C2, Pointer::LParam}, // EM_REPLACESEL
    {0x00C4, Pointer::LParam}, // EM_GETLINE
    {0x00CB, Pointer::LParam}, // EM_SETTABSTOPS
    {0x00E3, Pointer::Both},   // SBM_GETRANGE
    {0x00E9, Pointer::LParam}, // SBM_SETSCROLLINFO
    {0x00EA, Pointer::LParam}, // SBM_GETSCROLLINFO
    {0x0113, Pointer::LParam}, // WM_TIMER (a timer procedure)
    {0x0140, Pointer::Both},   // CB_GETEDITSEL
    {0x0143, Pointer::LParam}, // CB_ADDSTRING
    {0x0145, Pointer::LParam}, // CB_DIR
    {0x0148, Pointer::LParam}, // CB_GETLBTEXT
    {0x014A, Pointer::LParam}, // CB_INSERTSTRING
    {0x014C, Pointer::LParam}, // CB_FINDSTRING
    {0x014D, Pointer::LParam}, // CB_SELECTSTRING
    {0x0152, Pointer::LParam}, // CB_GETDROPPEDCONTROLRECT
    {0x0158, Pointer::LParam}, // CB_FINDSTRINGEXACT
    {0x0180, Pointer::LParam}, // LB_ADDSTRING
    {0x0181, Pointer::LParam}, // LB_INSERTSTRING
    {0x0189, Pointer::LParam}, // LB_GETTEXT
    {0x018C, Pointer::LParam}, // LB_SELECTSTRING
    {0x018D, Pointer::LParam}, // LB_DIR
    {0x018F, Pointer::LParam}, // LB_FINDSTRING
    {0x0191, Pointer::LParam}, // LB_GETSELITEMS
    {0x0192, Pointer::LParam}, // LB_SETTABSTOPS
    {0x0198, Pointer::LParam}, // LB_GETITEMRECT
    {0x01A2, Pointer::LParam}, // LB_FINDSTRINGEXACT
    {0x0213, Pointer::LParam}, // WM_NEXTMENU
    {0x0214, Pointer::LParam}, // WM_SIZING
    {0x0216, Pointer::LParam}, // WM_MOVING
    {0x0220, Pointer::LParam}, // WM_MDICREATE
};

// The messages whose text or bytes are carried.
bool text_in(UINT m) {
    return m == WM_SETTEXT || m == WM_WININICHANGE || m == WM_DEVMODECHANGE;
}
// A message added here also needs its own branch in carry_for_send and deliver_message; the last
// branch of the former takes whatever is left for WM_COPYDATA.
bool carried(UINT m) {
    return text_in(m) || m == WM_GETTEXT || m == WM_COPYDATA;
}

// A zero parameter is never an address, so WM_TIMER passes without a timer procedure and is held
// back with one.
bool holds_address(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) return false;
    if (carried(message)) return lParam != 0;
    for (const auto& p : kPointerMessages) {
        if (p.message != message) continue;
        bool w = wParam != 0 && p.where != Pointer::LParam;
        bool l = lParam != 0 && p.where != Pointer::WParam;
        return w || l;
    }
    // A message missing from the table counts as plain numbers, so one that carries an address has
    // to be listed there.
    return false;
}

// WM_GETTEXT buffers are capped: a caller's size is a number from its own
// code, the receiver allocates it.
constexpr std::uint32_t kMaxTextOut = 16u << 20;

} // namespace

// Returns nullopt when the message cannot cross: it holds an address nobody here knows how to
// follow, its data is too large, or a needed pointer is NULL.
std::optional<OutgoingMessage> carry_for_send(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    OutgoingMessage out;
    auto& f = out.fields;
    f.hwnd = hwnd.value;
    f.message = message;
    f.wparam = static_cast<std::int64_t>(wParam);
    f.lparam = static_cast<std::int64_t>(lParam);
    f.payload = static_cast<std::uint32_t>(Payload::None);
    if (message < WM_USER && carried(message)) {
        // The sender's address stays behind; the payload kind tells the receiver what to put in
        // its place.
        f.lparam = 0;
        if (text_in(message)) {
            // NULL is kept apart from an empty text, which travels as TextIn with its one
            // terminator byte.
            if (!lParam) {
                f.payload = static_cast<std::uint32_t>(Payload::NullText);
            } else {
                const char* text = reinterpret_cast<const char*>(lParam);
                // The terminator is sent too, so "abc" counts 4 bytes.
                std::size_t n = std::strlen(text) + 1;
                // Fields and data share one body, so the data may use only what the fields leave
                // of kMaxBody.
                if (n > wire::kMaxBody - sizeof(wire::MessageFields)) return std::nullopt;
                f.payload = static_cast<std::uint32_t>(Payload::TextIn);
                out.bytes = {reinterpret_cast<const std::uint8_t*>(text), n};
            }
        } else if (message == WM_GETTEXT) {
            if (!lParam) return std::nullopt;
            f.payload = static_cast<std::uint32_t>(Payload::TextOut);
            // Only the size of the buffer is sent. It is cut to the same limit that
            // deliver_message enforces; a larger number would be refused there.
            f.capacity = static_cast<std::uint32_t>(std::min<WPARAM>(wParam, kMaxTextOut));
        } else { // WM_COPYDATA
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!cds) return std::nullopt;
            // A size without data is refused, while a size of zero is fine with or without a
            // pointer.
            if (cds->cbData > 0 && !cds->lpData) return std::nullopt;
            if (cds->cbData > wire::kMaxBody - sizeof(wire::MessageFields)) return std::nullopt;
            f.payload = static_cast<std::uint32_t>(Payload::CopyData);
            // dwData is the program's own number and crosses unchanged.
            f.tag = cds->dwData;
            if (cds->cbData > 0)
                out.bytes = {static_cast<const std::uint8_t*>(cds->lpData), cds->cbData};
        }
        return out;
    }
    if (holds_address(message, wParam, lParam)) return std::nullopt;
    return out;
}

// WM_SETTEXT with a text can therefore be sent but not posted.
bool can_post(UINT message, WPARAM wParam, LPARAM lParam) {
    return !holds_address(message, wParam, lParam);
}

// Returns nullopt without making the call if payload and message do not fit together, which the
// caller can tell from a result of 0. Pointers given to the call lead into the frame or into
// locals, so they are good only until it returns.
std::optional<LRESULT> deliver_message(wire::MessageFrame& frame,
                                       const std::function<LRESULT(UINT, WPARAM, LPARAM)>& call,
                                       std::vector<std::uint8_t>& answer_bytes) {
    const auto& f = frame.fields;
    UINT message = f.message;
    WPARAM wParam = static_cast<WPARAM>(f.wparam);
    LPARAM lParam = static_cast<LPARAM>(f.lparam);
    // Emptied first, so bytes come back only from a WM_GETTEXT.
    answer_bytes.clear();
    switch (static_cast<Payload>(f.payload)) {
    case Payload::None:
        // A carried message always comes with its payload; without one its
        // parameter would be an address (or NULL where a buffer is due).
        if ((message < WM_USER && carried(message)) || holds_address(message, wParam, lParam))
            return std::nullopt;
        return call(message, wParam, lParam);
    case Payload::TextIn:
    case Payload::NullText: {
        if (!text_in(message)) return std::nullopt;
        // decode_message has checked the terminator; the text is ours to hand over.
        LPARAM p = static_cast<Payload>(f.payload) == Payload::NullText
                       ? 0
                       : reinterpret_cast<LPARAM>(frame.bytes.data());
        return call(message, wParam, p);
    }
    case Payload::TextOut: {
        if (message != WM_GETTEXT || f.capacity > kMaxTextOut) return std::nullopt;
        // At least one byte is allocated so that a capacity of 0 still yields a real pointer; the
        // call is told 0 all the same.
        std::vector<char> buffer(std::max<std::uint32_t>(f.capacity, 1), 0);
        LRESULT r = call(message, f.capacity, reinterpret_cast<LPARAM>(buffer.data()));
        // Bounded, in case the window procedure wrote no terminator. The terminator is not sent
        // back: "Hello" returns 5 bytes.
        std::size_t n = f.capacity ? strnlen(buffer.data(), f.capacity) : 0;
        answer_bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        return r;
    }
    case Payload::CopyData: {
        if (message != WM_COPYDATA) return std::nullopt;
        auto& data = frame.bytes;
        // The receiver gets a fresh structure with the sender's tag and size, pointing at the
        // bytes in the frame.
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(f.tag), static_cast<DWORD>(data.size()),
                           data.empty() ? nullptr : data.data()};
        return call(message, wParam, reinterpret_cast<LPARAM>(&cds));
    }
    }
    // Reached when the payload number matches no known kind.
    return std::nullopt;
}

void take_answer(UINT message, WPARAM wParam, LPARAM lParam,
                 std::span<const std::uint8_t> answer_bytes) {
    // The zero check also protects the subtraction below, as wParam is unsigned and 0 - 1 would
    // become a huge size.
    if (message != WM_GETTEXT || !lParam || wParam == 0) return;
    char* buffer = reinterpret_cast<char*>(lParam);
    // One byte is kept for the terminator: with wParam 4, the answer "Hello" is cut to "Hel" plus
    // the zero.
    std::size_t n = std::min<std::size_t>(answer_bytes.size(), wParam - 1);
    if (n > 0) std::memcpy(buffer, answer_bytes.data(), n); // an empty answer has no bytes
    buffer[n] = 0;
}

} // namespace zw::desktop
