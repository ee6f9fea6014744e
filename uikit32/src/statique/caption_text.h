// The picture parts of a control's caption ("BMP:" bitmaps, "ICO:" icons),
// read as text only: where they start, which module they name and which
// resources. Loading is the job of caption_resources.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "button_caption.h"

namespace uikit32 {

// One resource named in a caption: by number, by name, or none.
struct CaptionEntry {
    enum class Kind { None, Number, Name };
    Kind kind = Kind::None;
    unsigned number = 0;
    std::string name;
};

// Which module a caption's "[...]" part chooses.
enum class CaptionModule { Own, BitmapLibrary, PictureLibrary, Rsc1, Rsc2, Named };

struct BmpCaption {
    std::size_t start = 0; // where "BMP:" begins: the caption keeps the text before it
    CaptionModule module = CaptionModule::Own;
    std::string module_name; // for Named
    // Normal, disabled, pushed and hover, in that order.
    std::array<CaptionEntry, 4> entries;
};

struct IcoCaption {
    std::size_t start = 0;
    bool bitmap_library = false; // "[@...]" or "[$...]"
    CaptionEntry icon;
    bool has_text = false; // "^" followed a numbered icon
    std::string text;
};

inline constexpr std::string_view kBmpMark = "BMP:";
inline constexpr std::string_view kIcoMark = "ICO:";

// The module a bracketed name stands for, before any library is loaded.
CaptionModule ChooseCaptionModule(std::string_view name, std::string* named);

// false when the caption has no such part.
bool ParseBmpCaption(std::string_view caption, BmpCaption* out);
bool ParseIcoCaption(std::string_view caption, IcoCaption* out);

} // namespace uikit32
