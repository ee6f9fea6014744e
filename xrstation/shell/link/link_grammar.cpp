/*
 * Splits a link text at semicolons and matches each piece against a table of prefixes, giving
 * actions that carry the rest of the piece as their argument. The other functions cut such an
 * argument into codes, fields, digits or folders when the action is run. Nothing is shared between
 * calls. Functions that return string views point into the caller's text, which must outlive the
 * result.
 */
#include "link_grammar.h"

#include <cctype>
#include <cstdio>

namespace {

// The cast matters for accented letters: isalnum is undefined for negative values, and char may be
// signed.
bool is_alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::string_view kExportPrefix = "/SET_XRAY_EXPORT_BY_LINK";
constexpr std::string_view kExportLabelPrefix = "/SET_XRAY_EXPORT_BY_LINK_OEM_TEXT:";

struct Prefix {
    std::string_view text;
    LinkVerb verb;
};

// In the order of the chain: the first match wins ("/P:" after "/PA:").
constexpr Prefix kChain[] = {
    {"/SET_XRAY_EXPORT_WITH_PROCESSING:", LinkVerb::ExportWithProcessing},
    {"/N:", LinkVerb::Rename},
    {"/CFG", LinkVerb::Configure},
    {"/END", LinkVerb::End},
    {"/O:", LinkVerb::Options},
    {"/D:", LinkVerb::Delete},
    {"/DA:", LinkVerb::DeleteAlias},
    {"/PA:", LinkVerb::SelectAlias},
    {"/P:", LinkVerb::Select},
    {"/T:", LinkVerb::Tooth},
    {"/X", LinkVerb::Viewer},
    {"/SET_PATIENT_PATH_TO:", LinkVerb::DataFolder},
    {"/SET_XRAY_PATH_TO:", LinkVerb::XrayFolder},
    {"/SET_IMG_PATH_TO:", LinkVerb::StillFolder},
    {"/SET_ARCH_XRAY_PATH_TO:", LinkVerb::XrayArchiveFolder},
    {"/SET_ARCH_IMG_PATH_TO:", LinkVerb::StillArchiveFolder},
};

void parse_command(std::string_view command, std::vector<LinkAction>& actions) {
    if (command.starts_with(kExportPrefix)) {
        if (command.starts_with(kExportLabelPrefix)) {
            actions.push_back(
                {LinkVerb::ExportLabel, std::string(command.substr(kExportLabelPrefix.size()))});
            return;
        }
        // The search goes on through the chain, but no entry there begins with the export prefix,
        // so ExportOn stays the one action.
        actions.push_back({LinkVerb::ExportOn, {}});
    }
    for (const Prefix& p : kChain) {
        if (command.starts_with(p.text)) {
            actions.push_back({p.verb, std::string(command.substr(p.text.size()))});
            return;
        }
    }
}

} // namespace

std::vector<LinkAction> ParseLinkText(std::string_view text) {
    std::vector<LinkAction> actions;
    while (!text.empty()) {
        std::size_t end = text.find(';');
        std::string_view command = text.substr(0, end);
        if (!command.empty()) parse_command(command, actions);
        // The last piece has no semicolon after it; a text ending in ";" leaves by the loop
        // condition instead.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return actions;
}

std::string_view LeadingAlphanumerics(std::string_view text, std::size_t limit) {
    std::size_t n = 0;
    while (n < text.size() && n < limit && is_alnum(text[n])) ++n;
    return text.substr(0, n);
}

std::string LinkCode(std::string_view argument) {
    std::string code(LeadingAlphanumerics(argument, kLinkCodeSize));
    // resize pads a short code: "AB" becomes "AB" and four blanks, while "ABCDEFGH" was already
    // cut to "ABCDEF".
    code.resize(kLinkCodeSize, ' ');
    return code;
}

std::string NumberAsCode(std::int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%-6.6d", number);
    std::string code(text);
    // The loop stops at the first character other than "0", so inner zeros stay: 1020 gives two
    // blanks and "1020". The number 0 gives six blanks.
    for (char& c : code) {
        if (c != '0') break;
        c = ' ';
    }
    return code;
}

std::string_view AfterFirstComma(std::string_view argument) {
    std::size_t comma = argument.find(',');
    return comma == std::string_view::npos ? std::string_view() : argument.substr(comma + 1);
}

LinkPatientFields SplitPatientFields(std::string_view fields) {
    LinkPatientFields out;
    std::string_view* parts[] = {&out.name, &out.first_name, &out.social_security, &out.birth_date,
                                 &out.title};
    // Tells a missing field from an empty one: "DOE,,123" gives an empty first name and the social
    // security "123", and leaves the last two fields untouched. Text after a fifth comma is
    // dropped.
    bool more = !fields.empty();
    for (std::string_view* part : parts) {
        if (!more) break;
        std::size_t comma = fields.find(',');
        *part = fields.substr(0, comma);
        more = comma != std::string_view::npos;
        if (more) fields.remove_prefix(comma + 1);
    }
    return out;
}

std::optional<std::array<bool, 7>> ParseOptionDigits(std::string_view argument) {
    std::size_t first = 0;
    while (first < argument.size() && !is_digit(argument[first])) ++first;
    if (first == argument.size()) return std::nullopt;
    std::string_view digits = argument.substr(first);
    std::array<bool, 7> set{};
    // Every second character is skipped as a separator whatever it is, and positions past the end
    // count as off: "1,0,1" sets the first and third of the seven.
    for (std::size_t i = 0; i < set.size(); ++i)
        set[i] = 2 * i < digits.size() && digits[2 * i] == '1';
    return set;
}

LinkTooth ParseToothDigits(std::string_view argument) {
    char q = argument.size() > 0 ? argument[0] : '\0';
    char t = argument.size() > 1 ? argument[1] : '\0';
    // Each digit is judged by itself: "39" gives quadrant index 2 and tooth -1.
    return {q >= '1' && q <= '4' ? q - '1' : -1, t >= '1' && t <= '8' ? t - '1' : -1};
}

std::optional<std::string> LinkFolder(std::string_view argument, std::size_t capacity) {
    while (!argument.empty() && argument.front() == ' ') argument.remove_prefix(1);
    std::string folder(argument);
    // An empty or blank argument ends up as a single backslash.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    // The added one is the terminator: with a capacity of 100 the folder may have 99 characters,
    // its final backslash included.
    if (folder.size() + 1 > capacity) return std::nullopt;
    return folder;
}
