// The text commands the suite sends to the link window, read into a list
// of actions without touching anything: the program runs them afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LinkVerb {
    ExportOn,             // "/SET_XRAY_EXPORT_BY_LINK": label "[ ]"
    ExportLabel,          // "..._OEM_TEXT:" text: label "[ text ]"
    ExportWithProcessing, // "/SET_XRAY_EXPORT_WITH_PROCESSING:" digit
    Rename,               // "/N:" name "," first name
    Configure,            // "/CFG"
    End,                  // "/END"
    Options,              // "/O:" seven digits
    Delete,               // "/D:" code
    DeleteAlias,          // "/DA:" alias
    SelectAlias,          // "/PA:" alias "," fields
    Select,               // "/P:" code "," fields
    Tooth,                // "/T:" two digits
    Viewer,               // "/X"
    DataFolder,           // "/SET_PATIENT_PATH_TO:"
    XrayFolder,           // "/SET_XRAY_PATH_TO:"
    StillFolder,          // "/SET_IMG_PATH_TO:"
    XrayArchiveFolder,    // "/SET_ARCH_XRAY_PATH_TO:"
    StillArchiveFolder,   // "/SET_ARCH_IMG_PATH_TO:"
};

struct LinkAction {
    LinkVerb verb;
    std::string argument; // the rest of the command after its prefix
};

// The text split at ";" (empty commands skipped), each command read by its
// prefix (case counts); commands of no known prefix are left out. A command
// beginning with the export prefix gives ExportOn and, with the label
// prefix, ExportLabel instead of anything else.
std::vector<LinkAction> ParseLinkText(std::string_view text);

inline constexpr std::size_t kLinkCodeSize = 6;
inline constexpr std::size_t kLinkAliasSize = 127;

// The leading letters and digits of `text`, at most `limit` of them.
std::string_view LeadingAlphanumerics(std::string_view text, std::size_t limit);
// Six characters: the code's letters and digits padded with blanks.
std::string LinkCode(std::string_view argument);
// The number as six digits with its leading zeros turned into blanks
// (42 gives four blanks, then "42").
std::string NumberAsCode(std::int32_t number);

// What follows the first "," of the argument (empty when there is none).
std::string_view AfterFirstComma(std::string_view argument);

// The fields of a patient the suite creates, in their order in the text.
struct LinkPatientFields {
    std::string_view name, first_name, social_security, birth_date, title;
};
LinkPatientFields SplitPatientFields(std::string_view fields);

// "/O:": from the first digit, the characters at positions 0, 2, ... 12 are
// "1" or not; nothing when the argument holds no digit.
std::optional<std::array<bool, 7>> ParseOptionDigits(std::string_view argument);

// "/T:": quadrant index 0 to 3 from the digits 1 to 4, tooth index 0 to 7
// from 1 to 8; -1 for none.
struct LinkTooth {
    int quadrant;
    int tooth;
};
LinkTooth ParseToothDigits(std::string_view argument);

// A folder command's folder: leading blanks skipped, one backslash at the
// end; nothing when it does not fit `capacity` characters with the terminator.
std::optional<std::string> LinkFolder(std::string_view argument, std::size_t capacity);
