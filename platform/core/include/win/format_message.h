// FormatMessage: system error texts and message strings with inserts.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

#include "win/types.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

// Sources: FORMAT_MESSAGE_FROM_STRING (source is the text),
// FORMAT_MESSAGE_FROM_SYSTEM (the English texts of the system error codes,
// ending in "\r\n"), FORMAT_MESSAGE_FROM_HMODULE (a module's message table,
// through the lookup the modules layer registers).
// Inserts %1..%99 with an optional !printf format! (default !s!) read `args`
// in order, or, with FORMAT_MESSAGE_ARGUMENT_ARRAY, `args` points to an array
// of DWORD_PTR. Escapes: %0 ends the text without a line break, %n is a line
// break, %r %t %space %. %! %% give CR, tab, space, '.', '!' and '%'.
// FORMAT_MESSAGE_ALLOCATE_BUFFER: `buffer` is really an LPSTR* that receives
// a LocalAlloc'd buffer, freed with LocalFree(pointer).
// Returns the characters stored without the null, or 0 with the last error.
DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPSTR buffer,
                    DWORD size, va_list* args);
#define FormatMessageA FormatMessage

namespace zw {

// The system error text of a code, without its trailing line break, or
// nullopt for codes without one.
std::optional<std::string> system_error_text(DWORD code);

// How FORMAT_MESSAGE_FROM_HMODULE finds a module's message text; installed
// by the modules layer.
using MessageTableLookup = std::optional<std::string> (*)(HMODULE module, DWORD message_id,
                                                          DWORD language_id);
void set_message_table_lookup(MessageTableLookup lookup);

}  // namespace zw
