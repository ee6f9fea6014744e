// Upper case for patients' names by the Windows-1252 code page, so that an
// accented letter ("é") gets its capital ("É"), which the C locale leaves.
#pragma once

#include <string>

#include "win/characters.h"

inline char UpperInCodePage(char c) {
    CharUpperBuff(&c, 1);
    return c;
}

inline void UpperInCodePage(std::string& text) {
    CharUpperBuff(text.data(), static_cast<DWORD>(text.size()));
}
