// The names of the files in a patient's image folders: a base name (the
// file number in decimal) and an extension.
#pragma once

#include <string_view>

struct ListedName {
    char base[10] = {};     // the characters before the first '.' or blank, at most 9
    char extension[5] = {}; // '.' and the next three characters, upper-cased; empty without '.'
    int number = 0;         // the base name's leading decimal number; 0 outside 1..32767
    // ".TIF", ".PCX", ".JPG" or ".GIF".
    bool accepted = false;
    // The name is exactly base name and extension, so the record built from
    // it names this file again.
    bool exact = false;
};

ListedName ParseListedName(std::string_view fileName);

// The highest file number a record may hold.
inline constexpr int kHighestFileNumber = 32767;
