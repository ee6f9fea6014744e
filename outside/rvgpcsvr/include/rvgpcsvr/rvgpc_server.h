// The RVG PC interface's server "RvgPcSvr.exe" as a simulator: a hidden
// window of class "RvgPcSvrClass" answering the bridge's blank-separated
// commands (WM_SETTEXT, the answer is the message result). The window and
// its state are also a static library, so a test can run the server in its
// own process (and on its test clock).
//
//   InitRVGMemory h, FreeRVGMemory, StartRVGAcquiry, StopRVGAcquiry   1
//   InitRVGAcquiry w          the arming answer (1)
//   TestRVGAcquiry            -1 while an exposure waits, else 0
//   GetRVGBufferHandle        -1 with the exposure on the clipboard (then
//                             forgotten), 0 without one
//   TestAndGrabRVGPCImage 1   starts a manual grab; 1
//   TestAndGrabRVGPCImage 2   the grab's poll: 0 not yet, 1 taken (an
//                             exposure waits), or the error code set
//   TestAndGrabRVGPCImage 3   ends the grab; 1
//   anything else             0
//
// Texts starting with "sim " come from outside (a test, zwsend):
//   sim expose [FILE]      an exposure (the 8-bit .bmp, else the synthetic
//                          radiograph) waits; during a grab the next poll
//                          answers 1
//   sim grab error N       every poll of the grab answers N
//   sim grab wait          polls answer 0 until an exposure
//   sim answer WORD N      WORD answers N from now on ("sim answer WORD"
//                          gives it back its own answer)
// Every text received is logged ("text -> answer"), appended to
// "C:\RVGPCSVR.LOG" and kept for WM_GETTEXT.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace rvgpcsvr {

inline constexpr char kServerClass[] = "RvgPcSvrClass";
inline constexpr char kLogFile[] = "C:\\RVGPCSVR.LOG";
inline constexpr int kImageWidth = 800;
inline constexpr int kImageHeight = 600;

// A command read: its word and the numbers after it (hexadecimal; a word
// that is not a number reads as nullopt).
struct ServerCommand {
    std::string word;
    std::vector<std::optional<std::uint32_t>> numbers;
};
ServerCommand ReadServerCommand(std::string_view text);

// Creates the hidden server window (registering its class once). With
// `quit_on_destroy` its destruction ends the thread's message loop.
HWND CreateServerWindow(HINSTANCE instance, bool quit_on_destroy);

// Forgets the exposure, the grab and the answers set (a fresh server).
void ResetServer();

} // namespace rvgpcsvr
