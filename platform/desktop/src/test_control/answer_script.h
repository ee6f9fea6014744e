// Scripted answers kept in a file, for a program driven from outside, and
// the log of what it showed. The file holds one answer a line (UTF-8;
// words separated by blanks, "quoted" when they hold blanks, \" and \\
// inside quotes; a "#" word starts a comment):
//
//   box BUTTON [MATCH]                 the next message box (caption or text holding MATCH)
//   dialog MATCH [ID=TEXT]... BUTTON [BUTTON]...
//                                      a dialog by template ("#106") or caption: fill
//                                      controls (an edit gets TEXT, a list or combo box has
//                                      the entry TEXT selected, a check box "1" or "0"),
//                                      then press the buttons in order while it stays up
//   common MATCH BUTTON [FIELD]...     a common or print dialog ("GetOpenFileName",
//                                      "PrintDlg"): IDOK with its fields, or IDCANCEL
//   menu COMMAND                       the next popup menu chooses COMMAND (0: none)
//   cancel [MATCH]                     the next box or dialog of any kind: IDCANCEL
//
// BUTTON is a number or IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES,
// IDNO, IDCLOSE, IDHELP, IDTRYAGAIN, IDCONTINUE (or without "ID").
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zw/ui_script.h"

namespace zw::control {

// The answers of a script, or "line N: what is wrong".
std::variant<std::vector<zw::ui::Answer>, std::string> parse_answer_script(std::string_view text);

// One line of the log for a record: kind, name, caption, text, flags (hex),
// answer, then the texts the answer carried, tab-separated, UTF-8, each
// field escaped (zw::control::escape_field).
std::string format_shown_line(const zw::ui::Record& record);

// Reads the file of answers when the first box or dialog shows and again
// whenever it changes (each version replaces the answers not used yet),
// and appends every box and dialog shown to the log, and beeps too with
// `log_beeps`. Either path may be empty.
void install_answer_script(std::string answers_file, std::string log_file, bool log_beeps = false);

} // namespace zw::control
