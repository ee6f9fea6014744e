// trophypcihost: the host of the RVG PCI card's library "XRAY.DLL" behind
// the hidden window "trophypcihostClass" ("Rvg4 Server"). It answers the
// bridge's text commands, keeps the cable and exposure-control modes in
// HKEY_CLASSES_ROOT "TROPHY\RVG", and forwards each image the library posts
// to the client window through the clipboard (WM_USER 301).
#pragma once

#include <optional>
#include <string>

#include "win/types.h"

namespace trophypcihost {

inline constexpr char kHostClass[] = "trophypcihostClass";
inline constexpr char kHostTitle[] = "Rvg4 Server";
inline constexpr char kRegistryKey[] = "TROPHY\\RVG";

LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The command's answer (the window's WM_SETTEXT result).
LRESULT HostCommandAnswer(HWND host, const char* text);

// The file's "FileVersion" text from its version resource: first language
// and code page of the translations, else "040904E4"; nullopt when none.
std::optional<std::string> GetFileVersionText(const char* file);

} // namespace trophypcihost
