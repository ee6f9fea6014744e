// What the suite's commands do: patients selected, created, renamed and
// deleted, folders changed, options set, the export towards the suite
// switched on; and the file "numfiche.txt" that tells the current patient.
#pragma once

#include <cstdint>
#include <string_view>

#include "win/types.h"

// The image export towards the suite, read by the viewer's export.
extern bool ExportByLink;
extern char ExportByLinkLabel[1024];
extern bool ExportWithProcessing;

// Runs every command of the text; the current patient number (0: none).
std::int32_t LinkCommand(std::string_view text);
// Creates the patient of `code` from the link's fields ("name,first
// name,social security,birth date,title") and makes it current; 1 when
// created. A number or code taken meanwhile by another workstation makes
// it take the next one; any other failure is reported, leaves no current
// patient and answers 0.
int LinkSelectOrCreate(std::string_view code, std::string_view fields);
// Rewrites "numfiche.txt" of the program folder with the current number.
void WritePatientNumberFile();
