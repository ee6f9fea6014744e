// The capture window of "avicap32.dll": one per capCreateCaptureWindowA,
// connected to one driver of the simulated camera's settings.
#pragma once

#include <cstdint>
#include <vector>

#include "win/user.h"
#include "win/vfw.h"

namespace avicap {

inline constexpr const char* kClassName = "ZwCaptureWindow";
inline constexpr UINT_PTR kPreviewTimer = 1;

LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The source and format dialogs (capture_dialogs.cpp); the module handle
// holds their templates.
void set_module(HINSTANCE module);
bool run_source_dialog(HWND owner);
bool run_format_dialog(HWND owner, std::uint32_t& width, std::uint32_t& height);

inline constexpr int kSourceDialog = 100;
inline constexpr int kFormatDialog = 200;
inline constexpr int kBrightnessItem = 101;
inline constexpr int kContrastItem = 102;
inline constexpr int kHueItem = 103;
inline constexpr int kWidthItem = 201;
inline constexpr int kHeightItem = 202;

}  // namespace avicap
