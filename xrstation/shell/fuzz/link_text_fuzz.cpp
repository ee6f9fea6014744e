// The link's command texts come from another process: read any text into
// actions, run every reader on each action's argument, and record what
// each would do; every result must stay within its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "link_grammar.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> effects;
    for (const LinkAction& a : ParseLinkText(text)) {
        check(a.argument.size() < size);
        check(a.argument.find(';') == std::string::npos);
        std::string code = LinkCode(a.argument);
        check(code.size() == kLinkCodeSize);
        LinkPatientFields f = SplitPatientFields(AfterFirstComma(a.argument));
        for (std::string_view part : {f.name, f.first_name, f.social_security, f.birth_date, f.title})
            check(part.find(',') == std::string_view::npos);
        if (auto digits = ParseOptionDigits(a.argument))
            for (bool d : *digits) effects.push_back(d ? "1" : "0");
        LinkTooth t = ParseToothDigits(a.argument);
        check(t.quadrant >= -1 && t.quadrant <= 3 && t.tooth >= -1 && t.tooth <= 7);
        if (auto folder = LinkFolder(a.argument, 260)) {
            check(folder->size() < 260 && folder->back() == '\\');
            effects.push_back(*folder);
        }
        check(LeadingAlphanumerics(a.argument, kLinkAliasSize).size() <= kLinkAliasSize);
        effects.push_back(std::to_string(static_cast<int>(a.verb)) + code);
    }
    return 0;
}
