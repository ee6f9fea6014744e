// The look of one kind of surface (dialog background, button, edit field,
// list), as the skin file describes it. Four of them back to back make a
// dialog's block under PROP_ASPECTS, so the record holds only handles and
// fixed-width fields.
#pragma once

#include <cstdint>
#include <type_traits>

#include "win/types.h"

namespace uikit32 {

enum class AspectKind : int { Fond = 0, Bouton = 1, Saisie = 2, Liste = 3 };
inline constexpr int kAspectKinds = 4;

// Values of AspectRecord::type.
inline constexpr std::int32_t kAspectPlain = 0;
inline constexpr std::int32_t kAspectVGradient = 1;
inline constexpr std::int32_t kAspectHGradient = 2;
inline constexpr std::int32_t kAspectPicture = 4;

struct AspectRecord {
    char name[16];
    std::int32_t type;
    HGLOBAL dib;        // packed DIB, owned
    HGLOBAL bitmapFile; // owned copy of the picture's file name
    std::int32_t hue;   // pending hue turn in degrees
    std::int32_t placed;
    std::int32_t stretchH;
    std::int32_t stretchV;
    std::int32_t alignRight;
    std::int32_t alignBottom;
    // The eight words from color1 to shadow are read, copied and written
    // as one run.
    COLORREF color1;
    COLORREF color2;
    COLORREF color3;
    COLORREF textColor;
    std::int32_t frame;
    std::int32_t rounded;
    std::int32_t transparent;
    std::int32_t shadow;
    HBRUSH brush; // list record only
    HFONT font;
    // The font description, copied as one unit.
    std::int32_t fontHeight;
    std::int32_t fontWeight;
    std::uint8_t fontItalic;
    std::uint8_t fontPitchAndFamily;
    char fontFace[32];
};
static_assert(std::is_trivially_copyable_v<AspectRecord>);

struct DlgAspectsBlock {
    AspectRecord records[kAspectKinds];
};

// A dialog whose block could not be allocated carries this value.
inline constexpr std::uint32_t kNoAspectsBlock = 0xFFFF;

} // namespace uikit32
