// Window handles, allocated desktop-wide so that the low 16 bits of a live
// handle are unique across every process of one desktop: some protocols
// carry a window handle in 16 bits. A handle is generation << 16 | slot,
// positive, never 0 or 0xFFFF. Slots are claimed in a small shared file of
// the desktop folder under a file lock; a slot whose process has died is
// taken back.
#pragma once

#include <cstdint>

namespace zw::win {

inline constexpr std::uint32_t kDesktopSlot = 1;
inline constexpr std::uint32_t kDesktopHandle = (1u << 16) | kDesktopSlot;

// A new window handle, or 0 when every slot is taken.
std::uint32_t allocate_window_handle();
// Gives the slot back (the next handle of the slot gets a new generation).
void release_window_handle(std::uint32_t handle);
// The process id of the running process that holds a handle, or 0.
std::uint32_t window_handle_holder(std::uint32_t handle);
// The live handle whose slot (low 16 bits) is `slot`, or 0.
std::uint32_t live_window_handle_of_slot(std::uint32_t slot);

} // namespace zw::win
