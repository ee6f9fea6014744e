// The patients' notes file "OBSERVS.DAT": one variable-length record per
// patient, its 6-byte head followed by the note's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "win/types.h"

#pragma pack(push, 1)
struct NotesRecord {
    std::int32_t patient_number; // key 0
    std::uint16_t text_length;   // bytes of text after the head, no terminator
};
#pragma pack(pop)
static_assert(sizeof(NotesRecord) == 6);
static_assert(offsetof(NotesRecord, patient_number) == 0);
static_assert(offsetof(NotesRecord, text_length) == 4);

// The longest note whose record length (head + text) fits the 16-bit lengths.
inline constexpr std::size_t kMaxNoteText = 0xFFFF - sizeof(NotesRecord);
// Item of the notes window holding the note.
inline constexpr int kNoteEditItem = 100;

// Creates the notes file at `path`; 1 on success.
int CreeObservs(LPCSTR path);
// Opens "OBSERVS.DAT" of the data folder; when missing, asks whether to
// create it (No ends with 0). 1 when open.
int OuvreObservs();
// Closes the file and forgets its position block.
void FermeObservs();

// The current patient's note from the open file: 0 with `text` empty when
// there is none; otherwise the status (0 once read). A head whose length
// disagrees with the stored bytes gives only the bytes there.
int ReadNoteText(std::string& text);
// Stores `text` as the current patient's note in the open file, updating
// or inserting; the status of the write (0 once stored). A text longer than
// kMaxNoteText is refused with kInvalidRecordLength, nothing written.
int WriteNoteText(std::string_view text);

// The current patient's note into the notes window's note edit, the caret
// at its end; 0 after an error shown.
int ReadObs();
// The note edit back into the file; 0 after a failure shown, so that the
// note stays modified and nothing typed is lost.
int WriteObs();
// Deletes the current patient's note; 0 when the file cannot be opened.
int EffaceObs();
// 1 when the current patient has a note longer than 6 characters.
int IsClientObs();
