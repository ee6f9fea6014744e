// The saved settings of each tool and their start values.
#pragma once

#include <array>
#include <cstdint>

#include "win/gdi.h"
#include "win/types.h"

namespace retoucher {

// Tool ids are the panel's control ids.
enum ToolId : LONG {
    kToolContrast = 0x72,
    kToolUnused = 0x73,
    kToolSelection = 0x74,
    kToolBrush = 0x75,
    kToolRubber = 0x76,
    kToolAerograph = 0x77,
    kToolStamp = 0x78,
    kToolSmooth = 0x79,
    kToolSpoonbill = 0x7A,
    kToolText = 0x7B,
    kToolColors = 0x7C,
};

#pragma pack(push, 1)
struct ToolSettings {
    std::int32_t toolId;
    std::int32_t shape; // 0 circle, 1 rectangle
    std::int32_t fade;  // 0 Full, 1 Smooth
    std::int32_t spriteOn;
    std::int32_t width;
    std::int32_t height;
    std::int32_t reserved;
    std::int32_t linkWidthHeight;
    std::int32_t widthEnabled;
    std::int32_t heightEnabled;
    std::uint32_t colour; // COLORREF
    std::int32_t opacity;
};
#pragma pack(pop)
static_assert(sizeof(ToolSettings) == 48);

inline constexpr int kToolRecordCount = 10;
using ToolSettingsTable = std::array<ToolSettings, kToolRecordCount>;

// The records' tools, in record order.
inline constexpr std::array<LONG, kToolRecordCount> kRecordTools = {
    kToolSelection, kToolBrush,  kToolSmooth,   kToolAerograph, kToolStamp,
    kToolSpoonbill, kToolRubber, kToolContrast, kToolText,      kToolUnused};

inline constexpr COLORREF kStartColour = 0xC0C0FF;

ToolSettingsTable InitialToolSettings();
LOGFONT InitialTextFont();
// The record of `tool`, or null.
ToolSettings* FindToolRecord(ToolSettingsTable& table, LONG tool);

} // namespace retoucher
