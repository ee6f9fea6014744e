// How a window message crosses to another process. Numbers cross as they
// are; the pointer parameters of WM_SETTEXT, WM_GETTEXT, WM_COPYDATA,
// WM_WININICHANGE and WM_DEVMODECHANGE are carried (the text or the bytes
// travel, the receiver gets a pointer of its own); other messages whose
// parameter would be an address in the sender are refused, since the
// receiver could only misread it. Messages from WM_USER up are numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "win/types.h"
#include "wire_format.h"

namespace zw::desktop {

// A message ready to travel: its fields and the bytes that go with it (a
// view of the sender's own memory, valid during the send).
struct OutgoingMessage {
    wire::MessageFields fields{};
    std::span<const std::uint8_t> bytes;
};

// For SendMessage; nullopt when the message cannot cross.
std::optional<OutgoingMessage> carry_for_send(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam);
// For PostMessage and SendNotifyMessage: numbers only (a pointer cannot
// wait in a queue of another process).
bool can_post(UINT message, WPARAM wParam, LPARAM lParam);

// The receiver's side: runs `call` with parameters pointing into its own
// memory, and fills the bytes the answer takes back (WM_GETTEXT's text).
// Nullopt when the frame does not describe a message that can cross.
std::optional<LRESULT> deliver_message(wire::MessageFrame& frame,
                                       const std::function<LRESULT(UINT, WPARAM, LPARAM)>& call,
                                       std::vector<std::uint8_t>& answer_bytes);

// The sender's side of the answer: WM_GETTEXT's text into the caller's
// buffer (cut to its size, always terminated).
void take_answer(UINT message, WPARAM wParam, LPARAM lParam,
                 std::span<const std::uint8_t> answer_bytes);

} // namespace zw::desktop
