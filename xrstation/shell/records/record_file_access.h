// What the patient file and the alias index share: opening a file that
// another workstation may hold for a moment, creating a file from its
// description, and the fixed-width key texts.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "record_file_spec.h"
#include "record_manager_gate.h"

// Opens the file at `path` on `block`; while another workstation holds it
// (status 85) waits 2000 ms on the tick count, handling no messages, at most
// five opens in all. The last status.
int OpenRecordFile(PositionBlock& block, std::string_view path);
// Creates the file (never over an existing one); the status.
int CreateRecordFile(PositionBlock& block, std::string_view path, const RecordFileSpec& spec);

std::string_view TrimmedBlanks(std::string_view text);
// `text` cut or blank-padded to `width` characters, left- or right-aligned.
std::string AlignedText(std::string_view text, std::size_t width, bool right_aligned = false);
// Copies `text` into `key`, cut to its size, zero bytes after it.
void SetTextKey(std::span<char> key, std::string_view text);
