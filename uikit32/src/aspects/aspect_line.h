// The text form of an AspectRecord in the skin file, and the other texts of
// that file (old-form backgrounds, custom colours). Pure text work: the
// callers load pictures and own the handles.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "aspect_record.h"

namespace uikit32 {

struct AspectLine {
    bool empty = true;     // no value, or only blanks: the record is untouched
    bool complete = false; // the line went on beyond the shadow field
    std::string fileName;  // first field, empty when there is no picture
    bool huePresent = false;
    int hue = 0;
};

// Reads a record line into the record's plain fields (type, placement,
// colours, frame to shadow, font description). Fields before a stop keep
// what was read; fields after it keep their values. Handles are untouched.
AspectLine ParseAspectLine(std::string_view value, AspectRecord& record);

// The record's line as written back: a placed picture keeps its placement
// (a type above 4) and a pending hue goes in the last field, so that
// reading the line gives the same record.
std::string FormatAspectLine(const AspectRecord& record, std::string_view fileName);

// Old-form background: "#" type "," colour "," colour, or a picture name.
struct OldBackground {
    bool picture = false;
    std::string fileName;
    int type = 0;
    COLORREF color1 = 0;
    COLORREF color2 = 0;
};
OldBackground ParseOldBackground(std::string_view value);

// [Fonds] "CustColor": 16 entries "%3.3d,%3.3d,%3.3d|".
inline constexpr int kCustomColours = 16;
void ParseCustomColours(std::string_view text, COLORREF colour,
                        std::array<COLORREF, kCustomColours>& table);
std::string FormatCustomColours(const std::array<COLORREF, kCustomColours>& table);

// The last colour of a colour text ("CouleurTexte"), or nothing.
bool LastColour(std::string_view text, COLORREF& out);

// Placement bits of a type above 4.
inline constexpr int kPlacedStretchH = 0x80;
inline constexpr int kPlacedStretchV = 0x100;
inline constexpr int kPlacedAlignRight = 0x200;
inline constexpr int kPlacedAlignBottom = 0x400;

} // namespace uikit32
