/*
 * Parses the picture part of a caption: an optional "[module]" followed by numbered or named
 * entries. ParseBmpCaption and ParseIcoCaption find their mark, let take_module consume the
 * brackets and read the entries from what remains. Nothing is loaded here, and an unusable entry
 * stays of kind None instead of failing the parse. A false result means that the mark is absent,
 * and `out` is then untouched.
 */
#include "caption_text.h"

#include <cctype>

namespace uikit32 {
namespace {

bool equal_no_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "[name]" at the front of `rest`: its name, and `rest` moved past it. A
// bracket that is never closed takes the rest of the caption as the name.
std::string_view take_module(std::string_view& rest) {
    if (rest.empty() || rest.front() != '[') return {};
    std::size_t close = rest.find(']');
    // In "[ab]x" the bracket closes at 3, so the name is the 2 characters "ab" and "x" remains.
    std::string_view name = rest.substr(1, close == std::string_view::npos ? rest.npos : close - 1);
    rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
    return name;
}

// Stops at the first character that is not a digit; `used` receives how many were read.
unsigned decimal(std::string_view digits, std::size_t* used) {
    unsigned value = 0;
    std::size_t i = 0;
    for (; i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])); ++i)
        value = value * 10 + static_cast<unsigned>(digits[i] - '0');
    if (used) *used = i;
    return value;
}

// One "#number" entry; the name form is handled by the callers, since a
// name runs to the end of the caption.
CaptionEntry number_entry(std::string_view digits) {
    CaptionEntry e;
    unsigned n = decimal(digits, nullptr);
    // Resource numbers have 16 bits and 0 is no number, so other values leave the entry empty.
    if (n != 0 && n <= 0xFFFF) {
        e.kind = CaptionEntry::Kind::Number;
        e.number = n;
    }
    return e;
}

CaptionEntry name_entry(std::string_view name) {
    CaptionEntry e;
    // A leading space means no name.
    if (!name.empty() && name.front() != ' ') {
        e.kind = CaptionEntry::Kind::Name;
        e.name = std::string(name);
    }
    return e;
}

} // namespace

// The order of the tests matters: "@abc" has 4 characters but goes to BitmapLibrary by its first
// one, while "abc" goes to PictureLibrary. `named` is written only for CaptionModule::Named.
CaptionModule ChooseCaptionModule(std::string_view name, std::string* named) {
    if (name.empty()) return CaptionModule::Own;
    if (name.front() == '@' || name.front() == '$') return CaptionModule::BitmapLibrary;
    if (name.size() <= 4) return CaptionModule::PictureLibrary;
    if (equal_no_case(name, "zwrsc1.dll")) return CaptionModule::Rsc1;
    if (equal_no_case(name, "zwrsc2.dll")) return CaptionModule::Rsc2;
    if (named) *named = std::string(name);
    return CaptionModule::Named;
}

bool ParseBmpCaption(std::string_view caption, BmpCaption* out) {
    std::size_t start = caption.find(kBmpMark);
    if (start == std::string_view::npos) return false;
    BmpCaption result;
    result.start = start;
    std::string_view rest = caption.substr(start + kBmpMark.size());
    result.module = ChooseCaptionModule(take_module(rest), &result.module_name);
    // "#12||#14" gives 12, an empty entry and 14: each number takes the bar after it along, so the
    // second bar stands for an entry of its own.
    for (auto& entry : result.entries) {
        if (rest.empty()) break;
        if (rest.front() == '|') { // an empty entry
            rest.remove_prefix(1);
            continue;
        }
        // A name runs to the end, later bars included, so no entry can follow it.
        if (rest.front() != '#') {
            entry = name_entry(rest);
            break;
        }
        std::size_t bar = rest.find('|');
        entry = number_entry(rest.substr(1, bar == rest.npos ? rest.npos : bar - 1));
        if (bar == rest.npos) break;
        rest.remove_prefix(bar + 1);
    }
    if (out) *out = std::move(result);
    return true;
}

bool ParseIcoCaption(std::string_view caption, IcoCaption* out) {
    std::size_t start = caption.find(kIcoMark);
    if (start == std::string_view::npos) return false;
    IcoCaption result;
    result.start = start;
    std::string_view rest = caption.substr(start + kIcoMark.size());
    std::string_view module = take_module(rest);
    // For icons only a leading '@' or '$' counts; other module names are skipped without effect.
    result.bitmap_library = !module.empty() && (module.front() == '@' || module.front() == '$');
    if (!rest.empty() && rest.front() == '#') {
        std::size_t used = 0;
        // Run for the digit count alone: in "#5^Save" it is 1, so the text after the number starts
        // at "^Save".
        decimal(rest.substr(1), &used);
        result.icon = number_entry(rest.substr(1));
        std::string_view after = rest.substr(1 + used);
        if (!after.empty() && after.front() == '^') {
            result.has_text = true;
            result.text = std::string(after.substr(1));
        }
    } else {
        result.icon = name_entry(rest);
    }
    if (out) *out = std::move(result);
    return true;
}

} // namespace uikit32
