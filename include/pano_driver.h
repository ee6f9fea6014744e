// The numbered entry points of a panoramic plug-in, and the exposure data
// that travel with a panoramic image.
//
// A panoramic plug-in is loaded for one acquisition and freed right after.
// Every argument crosses as one 32-bit value. The image block is a packed
// 8-bit bitmap in one moveable global memory block; ownership passes to the
// caller.
//
// Exposure data (`PanoExpoData`): 104 bytes, little-endian, kept in the
// workstation context and copied into a panoramic radiograph's record.
// Every producer clears all 104 bytes first. Two layouts share the area:
// layout A (the Planmeca unit; the workstation itself for TWAIN, file
// import and the phosphor-plate scanner) and layout B (the Digipan server
// and the outside panoramic libraries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "win/types.h"

namespace pano_driver {

static_assert(sizeof(HWND) == 4 && sizeof(HGLOBAL) == 4, "handles cross as 32-bit values");

enum Ordinal : std::uint16_t {
    kAcquire = 100,          // (owner) -> image block or 0
    kCopyExposureData = 101, // (destination, size) -> 1 copied, 0 none
    kImageFolder = 102,      // (folder) outside libraries only, before 100
    kReprocess = 104,        // (owner, viewer, two record values) -> image block or 0
    kConfigDialog = 30,      // (owner) -> dialog result
};

using AcquireProc = HGLOBAL (*)(HWND owner);
using CopyExposureDataProc = DWORD (*)(void* destination, DWORD size);
using ImageFolderProc = DWORD (*)(const char* folder);
// The viewer passes its window twice, then the record's values at 341 and 345.
using ReprocessProc = HGLOBAL (*)(HWND owner, HWND viewer, DWORD first, DWORD second);
using ConfigDialogProc = DWORD (*)(HWND owner);

// What the suite's plug-ins hand over through 101; the outside libraries
// fill the whole area.
inline constexpr std::size_t kPluginExposureSize = 60;
inline constexpr std::size_t kExposureSize = 104;

// The clipboard format the block travels under inside the bridges.
inline constexpr const char* kClipboardFormat = "ZwPanoExpoData";

#pragma pack(push, 1)

// Layout A.
struct ExposureA {
    std::uint8_t source;       //  0 'M' Planmeca unit, kSourceTwain, kSourceImport
    std::uint8_t mark;         //  1 ' ' Planmeca unit, 'S' otherwise
    std::uint32_t voltage;     //  2 kV x 1000
    std::uint32_t current;     //  6 mA x 1000
    std::uint32_t time;        // 10 thousandths of a second
    std::uint32_t length;      // 14 the three above are shown while below kLengthLimit
    std::uint16_t one;         // 18 1
    std::uint16_t zero;        // 20 0
    std::uint16_t width;       // 22 image width (Planmeca unit)
    std::uint8_t rest[80];     // 24
};
static_assert(sizeof(ExposureA) == kExposureSize);
static_assert(offsetof(ExposureA, voltage) == 2 && offsetof(ExposureA, length) == 14 &&
              offsetof(ExposureA, one) == 18 && offsetof(ExposureA, width) == 22);

// Layout B.
struct ExposureB {
    std::uint8_t program_plus_one; //  0 1 to 17
    char mode;                     //  1
    std::uint8_t unit[18];         //  2 the unit's own
    std::uint16_t program;         // 20 0 to 16
    std::uint8_t unit22;           // 22
    std::uint8_t child;            // 23 0 adult
    std::uint8_t size;             // 24 2, 1, other
    std::uint8_t arch;             // 25 2, 1, other
    std::uint16_t voltage;         // 26 kV
    std::uint16_t current;         // 28
    std::uint32_t time_ms;         // 30
    std::uint16_t unit34;          // 34
    std::int16_t sinus_offset;     // 36
    std::uint8_t rest[66];         // 38
};
static_assert(sizeof(ExposureB) == kExposureSize);
static_assert(offsetof(ExposureB, program) == 20 && offsetof(ExposureB, child) == 23 &&
              offsetof(ExposureB, voltage) == 26 && offsetof(ExposureB, current) == 28 &&
              offsetof(ExposureB, time_ms) == 30 && offsetof(ExposureB, sinus_offset) == 36);

#pragma pack(pop)

union PanoExpoData {
    std::uint8_t bytes[kExposureSize];
    ExposureA a;
    ExposureB b;
};
static_assert(sizeof(PanoExpoData) == kExposureSize);

inline constexpr std::uint8_t kSourcePlanmeca = 'M';
inline constexpr std::uint8_t kSourceTwain = 255;
inline constexpr std::uint8_t kSourceImport = 254; // file import or phosphor-plate scanner
inline constexpr std::uint32_t kLengthLimit = 32000;

inline PanoExpoData ReadExposure(std::span<const std::uint8_t> area) {
    PanoExpoData data{};
    std::memcpy(data.bytes, area.data(), area.size() < kExposureSize ? area.size() : kExposureSize);
    return data;
}

// A layout B block counts when its current and its time are both set.
inline bool IsValidLayoutB(const PanoExpoData& data) {
    return data.b.current != 0 && data.b.time_ms != 0;
}

// The bytes the workstation writes itself for a panoramic image from TWAIN
// (kSourceTwain) or a file or the scanner (kSourceImport).
inline void WriteWorkstationExposure(std::uint8_t* area, std::uint8_t source) {
    PanoExpoData data{};
    data.a.source = source;
    data.a.mark = 'S';
    data.a.one = 1;
    std::memcpy(area, data.bytes, kExposureSize);
}

inline constexpr int kProgramCount = 17;
inline constexpr std::size_t kProgramNameLength = 16;
// Blank-padded to 16 characters.
inline constexpr const char* PanoProgramNames[kProgramCount] = {
    "Std panoramic   ", "Emi panoramic L ", "Emi panoramic R ", "Sinus           ",
    "Lat. sinus L    ", "Impr. dentition ", "Front. dentition", "TMJ O/C         ",
    "TMJ biaxial     ", "TMJ A/P         ", "Ceph            ", "Implant         ",
    "Lat. sinus R    ", "Hand            ", "Low dose Pan    ", "Implant2        ",
    "Implant4        "};

// The name of a program number, null outside 0-16.
inline const char* PanoProgramName(int program) {
    return program >= 0 && program < kProgramCount ? PanoProgramNames[program] : nullptr;
}

// The sinus layer offset as shown: "-7", "+7", " 0" for program 3, "-3",
// "+3", " 0" for programs 4 and 12; empty for any other program or offset.
inline std::string SinusOffsetText(int program, int offset) {
    const int step = program == 3 ? 7 : (program == 4 || program == 12) ? 3 : 0;
    if (step == 0) return {};
    if (offset == -step) return "-" + std::to_string(step);
    if (offset == step) return "+" + std::to_string(step);
    if (offset == 0) return " 0";
    return {};
}

// The exposure time in whole seconds, rounded.
inline std::uint32_t ExposureSeconds(std::uint32_t milliseconds) {
    return static_cast<std::uint32_t>((std::uint64_t{milliseconds} + 500) / 1000);
}

// "( kVkV mAmA ss )" of a layout B block, the time in whole seconds.
inline std::string ExposureValuesText(const ExposureB& b) {
    char text[64];
    std::snprintf(text, sizeof text, "( %2.dkV %02.2dmA %ds )", int{b.voltage}, int{b.current},
                  static_cast<int>(ExposureSeconds(b.time_ms)));
    return text;
}

// "Adult" or "Child"; the size and arch codes shown as digits.
inline const char* PatientText(const ExposureB& b) {
    return b.child ? "Child" : "Adult";
}
inline char CodeDigit(std::uint8_t code) {
    return code == 2 ? '3' : code == 1 ? '2' : '1';
}

} // namespace pano_driver
