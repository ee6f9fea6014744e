// The language every dialog of the library follows: a four-character
// buffer whose first two letters choose the dialog templates ("FR" +
// "DLGRTCH_CMD") and the offset of the library's strings.
#pragma once

#include <string>

#include "win/types.h"

namespace retoucher {

// At load: WIN.INI [Intl] "sLanguage" (three characters at most),
// upper-cased when longer than two.
void ReadLanguageAtLoad();
// For a dialog about to open: the buffer takes the user locale's
// abbreviated language name when it can be read; its first two letters,
// "UK" read as "RU".
std::string DialogLanguageCode();
// A dialog template of the language, else of "EN": the template's name.
std::string LanguageTemplateName(HINSTANCE module, const char* suffix);

} // namespace retoucher

// Offset of the current language among the library's strings.
int LanguageStringOffset();
