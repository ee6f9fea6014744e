// Saving CurrentStatusLayout: a new template into "STATUS" of the data
// folder, a new patient layout into "STATUSP" of the patient's radiograph
// folder, and the rewriting of an existing file. New files take the number
// after every existing one and are created exclusively; a failed save leaves
// no file and the record's number and path cleared, so it can be saved again.
#pragma once

// 1 when saved; 0 when refused or failed (no message, except when all the
// numbers up to 999 are taken).
int SaveNewTemplateFile();
int SaveNewPatientLayoutFile();
int UpdateTemplateFile();
int UpdatePatientLayoutFile();

// The string shown when a folder already holds layout 999.
inline constexpr int kLayoutNumbersExhaustedString = 31790; // IDS_LAYOUT_NUMBERS_EXHAUSTED
