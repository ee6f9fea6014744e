// The stock phrases of the notes window: "PHRASE0" followed by the
// workstation digit in the data folder, one phrase a line.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

// The longest phrase written back.
inline constexpr std::size_t kMaxPhraseChars = 159;

// Without leading and trailing blanks and tabs.
std::string_view TrimmedPhrase(std::string_view text);
// The file's lines, trimmed, empty ones left out. A line ends at CR, LF or
// CR LF, or at the end of the file: a last line without its end is kept.
std::vector<std::string> ParsePhraseLines(std::string_view bytes);
// The phrases, each trimmed and cut to kMaxPhraseChars, each followed by CR LF.
std::string PhraseFileBytes(std::span<const std::string> phrases);

// "PHRASE0" + the workstation digit in the data folder.
std::string PhraseFilePath();
// Adds the file's phrases to the combo box; an unreadable file adds none.
void ReadPhraseList(HWND combo);
// Writes the combo's entries over the file, created when missing; a file
// that cannot be written is left as it was.
void WritePhraseList(HWND combo);
