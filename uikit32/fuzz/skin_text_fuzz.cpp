// The readers of the skin file's and the practice files' texts on any
// bytes: the first byte picks the reader, the rest is the value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aspect_line.h"
#include "colour_spec.h"
#include "practice_colours.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    using namespace uikit32;
    switch (data[0] % 6) {
    case 0: {
        AspectRecord r{};
        AspectLine line = ParseAspectLine(text, r);
        // What is written reads back as a complete line.
        AspectRecord back{};
        if (!line.empty && line.fileName.find(',') == std::string::npos) {
            std::string written = FormatAspectLine(r, line.fileName);
            if (!ParseAspectLine(written, back).complete) __builtin_trap();
        }
        break;
    }
    case 1:
        ParseOldBackground(text);
        break;
    case 2: {
        std::array<COLORREF, kCustomColours> table{};
        ParseCustomColours(text, 0x123456, table);
        if (table[kCustomColours - 1] != 0x123456) __builtin_trap();
        break;
    }
    case 3: {
        int type = 0;
        COLORREF a = 0, b = 0;
        ParseCabColor(text, type, a, b);
        break;
    }
    case 4: {
        COLORREF c = 0;
        LastColour(text, c);
        break;
    }
    default: {
        COLORREF a = 0, b = 0;
        ParseColourSpec(text, &a, &b);
        LeadingInt(text);
    }
    }
    return 0;
}
