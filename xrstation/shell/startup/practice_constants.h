// "CONST_W.DAT", the practice constants file shared with the suite: 512-byte
// records, record 0 the header and records 1 to 9 the practices. Texts
// marked as shifted are stored with every byte raised by kTextShift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace practice_constants {

inline constexpr std::size_t kRecordSize = 512;
inline constexpr std::uint8_t kTextShift = 0x0B; // the suite's scheme: keep it

// Record 0.
inline constexpr std::size_t kDataFolder = 0; // 30 bytes, plain, ended by "@"
inline constexpr std::size_t kDataFolderSize = 30;
inline constexpr std::size_t kPassword = 140; // 10 bytes, shifted, blank-padded
inline constexpr std::size_t kPasswordSize = 10;
inline constexpr std::size_t kPracticeCount = 150;   // u16
inline constexpr std::size_t kDefaultPostCode = 272; // 5 bytes, plain
inline constexpr std::size_t kDefaultCity = 277;     // 30 bytes, plain

// Records 1 to 9.
inline constexpr std::size_t kPracticeName = 0; // 30 bytes, shifted
inline constexpr std::size_t kPracticeNameSize = 30;
inline constexpr std::size_t kPracticeTexts[3] = {288, 303, 318}; // 15 bytes each, plain
inline constexpr std::size_t kPracticeTextSize = 15;
inline constexpr std::size_t kOutsideProgramLetter = 417;

// Writes `text` blank-padded into `size` bytes at `offset`, raised when shifted.
inline void put_text(std::span<std::uint8_t> record, std::size_t offset, std::size_t size,
                     std::string_view text, bool shifted) {
    for (std::size_t i = 0; i < size; ++i) {
        auto byte = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
        record[offset + i] = shifted ? static_cast<std::uint8_t>(byte + kTextShift) : byte;
    }
}

inline std::string get_text(std::span<const std::uint8_t> record, std::size_t offset,
                            std::size_t size, bool shifted) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char>(shifted ? record[offset + i] - kTextShift : record[offset + i]);
    return text;
}

} // namespace practice_constants
