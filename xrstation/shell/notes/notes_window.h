// The patient notes window: modeless beside the main window, the current
// patient's note with a list of stock phrases, saved on the user's word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "win/types.h"

// The settings section of the window's placement.
inline constexpr char kNotesSection[] = "Observations";
// The longest line taken as a comment or as a phrase.
inline constexpr std::size_t kNoteLineChars = 60;

// 1 opens or brings up the notes window, 0 closes it (asking nothing).
void ToggleNotesWindow(int open);
// Reads the current patient's note into the open notes window; 0 when the
// notes file cannot be opened. Nothing to do (1) without the window.
int ReloadNotesWindow();
INT_PTR CALLBACK NotesWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The line of `text` holding the position `caret` (lines end at CR or LF),
// cut to `max_chars`, without trailing blanks or control characters.
std::string CaretLine(std::string_view text, std::size_t caret, std::size_t max_chars);
