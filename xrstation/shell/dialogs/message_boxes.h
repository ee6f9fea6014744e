// Message boxes with texts from the language library and the program caption.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "win/types.h"

// The language string (at most max_chars characters); empty when missing.
std::string LanguageString(UINT id, int max_chars);

// `format` with its first "%s" replaced by `text` ("%%" gives "%"); any
// other conversion is kept as it stands, so a damaged string reads no
// argument that is not there.
std::string FormatWithText(std::string_view format, std::string_view text);
// The same with the first "%d" and a number.
std::string FormatWithNumber(std::string_view format, int number);
// `format` with its conversions filled from `arguments` in order: "%d" (flags
// "-0+ ", a width, an "l") takes a number, "%s" (flag "-", a width, a
// precision) a text; "%%" gives "%". A conversion that does not match the
// next argument, or finds none left, is kept as it stands and takes none, so
// a damaged string reads no argument that is not there; inserted texts are
// never read again. Widths and precisions above 255 are taken as 255.
using FormatArgument = std::variant<int, std::string_view>;
std::string FormatWithArguments(std::string_view format,
                                std::span<const FormatArgument> arguments);

// OK box, information icon (task-modal without owner): 1 once shown; 0 when
// the string is missing (nothing shown). Closes the notice first.
int ShowInfoMessage(HWND owner, UINT id);

// Every box below closes the notice first and carries the program caption.
// OK and Cancel, stop icon, Cancel the default: 1 for OK, else 0.
int ConfirmError(HWND owner, LPCSTR text);
// Yes and No, stop icon, No the default (task-modal without owner): 1 for
// Yes; 0 for No and when the string (at most 127 characters) is missing.
int AskYesNo(HWND owner, UINT id);
// The same with Yes the default.
int AskYesNoDefYes(HWND owner, UINT id);
// The language string formatted with one "%d" in an error box without owner.
void ShowStartupErrorBox(UINT id, int number);
