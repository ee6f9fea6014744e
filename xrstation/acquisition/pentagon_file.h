// The Pentagon layouts of a patient: five stills arranged as a cross, kept
// all together in "zwptgon.ptg" of the folder "pentagon" in the patient's
// video folder. The file is a 132-byte header followed by one 1,248-byte
// record per layout, little-endian, written whole each time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "radio_info.h"

inline constexpr char kPentagonFolder[] = "pentagon";
inline constexpr char kPentagonFileName[] = "zwptgon.ptg";
inline constexpr int kPentagonSlots = 5; // top, centre, bottom, left, right
inline constexpr int kPentagonNameSize = 32;

#pragma pack(push, 1)
struct PentagonHeader {
    std::uint16_t patient; // low 16 bits of the patient number
    char name[20];         // as in the patient record, blank-padded
    std::uint8_t zero_22[44];
    char first_name[20];
    std::uint8_t zero_86[44];
    std::uint16_t count; // layouts that follow
};
struct PentagonLayout {
    char slots[kPentagonSlots][kPentagonNameSize]; // "NNN.jpg" / "NNN.tif", zero-padded
    char date[10];                                  // "dd/mm/yyyy"
    char time[9];                                   // "hh:mm:ss" and a zero
    std::uint8_t zero_179[1069];
};
#pragma pack(pop)
static_assert(sizeof(PentagonHeader) == 132);
static_assert(offsetof(PentagonHeader, first_name) == 66);
static_assert(offsetof(PentagonHeader, count) == 130);
static_assert(sizeof(PentagonLayout) == 1248);
static_assert(offsetof(PentagonLayout, date) == 160);
static_assert(offsetof(PentagonLayout, time) == 170);

using PentagonStillName = std::array<char, kPentagonNameSize>;

// "<video folder>pentagon\zwptgon.ptg"; the folder ends with a backslash.
std::string PentagonFilePath(const std::string& videoFolder);
// The layouts the bytes hold: as many whole records as the header counts;
// a short file gives those read so far, a short header none.
std::vector<PentagonLayout> ParsePentagonFile(std::span<const std::uint8_t> bytes);
// The layouts of the file; none when it is missing or unreadable.
std::vector<PentagonLayout> ReadPentagonFile(const std::string& path);
// The file's bytes for these layouts (the header's count set from them).
std::vector<std::uint8_t> PentagonFileBytes(PentagonHeader header,
                                            std::span<const PentagonLayout> layouts);
// Writes the file whole beside the old one and renames it over, creating
// the folder "pentagon" when missing. False (the old file kept) when the
// folder cannot be made or the file not written in full.
bool WritePentagonFile(const std::string& videoFolder, const PentagonHeader& header,
                       std::span<const PentagonLayout> layouts);
// A still's slot entry: its base file name and ".jpg" (JPEG flag) or ".tif".
PentagonStillName PentagonNameOf(const RadioInfo& still);
// A layout's list text: the date in the local order, then a blank and the
// time when it has one.
std::string PentagonLayoutText(const PentagonLayout& layout);
// A zeroed layout stamped with the local date and time.
PentagonLayout NewPentagonLayout();
