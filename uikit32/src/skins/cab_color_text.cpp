// The text of a practice's colours: "#type,colour,colour".
#include "colour_spec.h"
#include "practice_colours.h"

namespace uikit32 {

bool ParseCabColor(std::string_view value, int& type, COLORREF& c1, COLORREF& c2) {
    if (!value.starts_with('#')) return false;
    std::size_t at = 1;
    while (at < value.size() && static_cast<unsigned char>(value[at]) >= 1 &&
           static_cast<unsigned char>(value[at]) <= 32)
        ++at;
    std::size_t used = 0;
    type = LeadingInt(value.substr(at), &used);
    // The colours begin after the type's digits, so that digits of the type
    // are never taken for the start of a colour.
    ParseColourSpec(value.substr(at + used), &c1, &c2);
    return true;
}

} // namespace uikit32
