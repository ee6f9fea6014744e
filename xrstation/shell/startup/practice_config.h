// Which practice and workstation the program serves, where its data lies
// and the practice constants file "CONST_W.DAT" of the data folder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "practice_constants.h"
#include "win/types.h"

struct PracticeState {
    std::uint16_t number = 1; // 1 to 9
    char digit = '1';
    std::uint16_t count = 1;
    char names[9][33] = {};   // a blank, the 30-character name, a blank, a zero
    std::uint8_t record[practice_constants::kRecordSize] = {};
    char password[11] = {};   // decoded and upper-cased
};

extern PracticeState CurrentPractice;

// The byte shift of the file's shifted texts, shared with the suite's
// programs: registry value "TextShift" of the installation's key (a
// decimal number), read once; the suite's own amount when missing.
std::uint8_t ConstantsTextShift();
void ForgetConstantsTextShift();

// The data folder written before the first "@" of the first 30 bytes of a
// header, when the "@" stands at index 1 to 29.
std::optional<std::string> DataFolderOfHeader(std::span<const std::uint8_t> header);
// The practice count of a header: 1 to 9, any other value counts as 1.
std::uint16_t PracticeCountOfHeader(std::span<const std::uint8_t> header);
// Decoded password: control characters as blanks, upper-cased (10 characters).
std::string PasswordOfHeader(std::span<const std::uint8_t> header);
void PutPasswordInHeader(std::span<std::uint8_t> header, const std::string& password);

// Record 0 of the data folder's file, read or written with shared access.
// 1 when all 512 bytes moved; 0 when the file cannot be opened, read or
// written, the buffer (or the file) then keeping its content.
int ReadConstHeader(std::uint8_t* header);
int WriteConstHeader(const std::uint8_t* header);
// Record n into the current practice record; 1 or 0 as above.
int LoadPracticeRecord(int practice);
// The full path of the data folder's file.
std::string ConstantsFilePath();
