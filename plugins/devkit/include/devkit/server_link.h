// A plug-in's link to its device server: a separate program whose top-level
// window is found by its class, started when missing, and sent each request
// as a text command in WM_SETTEXT, whose message result is the answer.
//
// Each bridge describes its server once (`BridgeRow`) and keeps one
// `DeviceServerLink` for the life of its module.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "win/types.h"

namespace devkit {

enum class LaunchForm {
    // Create the process and wait for at most 1000 ms until its window of the
    // row's class exists (the wait also ends when the process exits).
    CreateAndWait,
    // Start it shown normally, then poll (at most 10,000 times) whether the
    // started program has joined the desktop.
    StartAndPollModule,
};

// What a bridge knows of its server.
struct BridgeRow {
    const char* program;       // file name in the plug-in's own folder ("zwsensorsim.exe")
    const char* window_class;  // the server window's class
    char separator;            // between a command word and each argument
    const char* launch_error;  // shown when the server cannot be started
    const char* close_command; // sent before WM_CLOSE; nullptr: the server is left running
    LaunchForm launch_form = LaunchForm::CreateAndWait;
    // A 16-bit server takes window handles in commands as 16-bit handles.
    bool sixteen_bit_server = false;
    // StartAndPollModule: one pending message of the plug-in's thread is
    // dispatched after each poll that did not find the program.
    bool dispatch_while_polling = false;
};

// The longest command of the grammars is a display command of about 700
// characters before the texts it carries; this leaves room for those texts.
// A command that does not fit is never sent.
inline constexpr std::size_t kCommandBufferSize = 2048;

inline constexpr DWORD kLaunchWaitMs = 1000;
// How often a launch looks for the started server's window.
inline constexpr DWORD kLaunchPollMs = 2;
inline constexpr int kModulePollAttempts = 10000;

struct DeviceServerLink {
    const BridgeRow& row;
    HINSTANCE module{}; // the plug-in's own module: its folder holds the server program
    HWND server{};      // the server window once found
    std::array<char, kCommandBufferSize> command{}; // the last command sent
};

// 1 when the server window is known (found, or found after starting the
// server), else 0 after the launch error message (no owner, default
// caption, error icon).
int ConnectDeviceServer(DeviceServerLink& link);

// Starts the server program of the plug-in's own folder with the argument
// "Zenla", in the row's form; nonzero when started.
int LaunchDeviceServer(const DeviceServerLink& link);
int LaunchDeviceServerAndWait(const DeviceServerLink& link);
int LaunchDeviceServerAndPoll(const DeviceServerLink& link);

// The command line of the server: the program in the plug-in's folder
// (quoted when the path holds a blank), one blank and "Zenla".
std::string ServerCommandLine(const DeviceServerLink& link);

// A window handle as the row's server reads it in a command: the whole
// handle for the suite's own servers, the 16-bit handle (WOWHandle16) for
// the 16-bit ones.
DWORD HandleForServer(const BridgeRow& row, HWND window);

// Formats the command into the link's buffer and sends it, synchronously;
// returns the answer. 0 without sending when the server window is gone or
// when the command does not fit the buffer.
LRESULT SendServerCommand(DeviceServerLink& link, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Whether the server window still exists (forgets it when it does not).
bool ServerAlive(DeviceServerLink& link);

// When the server window still exists: the row's close command, then
// WM_CLOSE posted. Either way the window is forgotten.
void CloseDeviceServer(DeviceServerLink& link);

} // namespace devkit
