// The library's own strings and dialog templates in the interface language
// (the first two letters of the user locale's language abbreviation).
#pragma once

#include <string>

#include "win/types.h"

namespace uikit32 {

struct InterfaceLanguage {
    int template_id;
    int string_offset;
};
InterfaceLanguage CurrentInterfaceLanguage();

// LoadString of id plus the language's offset.
int LoadLangString(HINSTANCE module, UINT id, LPSTR buffer, int size);
// The same as a text; false when the string is not there.
bool LangString(UINT id, std::string& text);

} // namespace uikit32
