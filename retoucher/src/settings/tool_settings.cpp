/*
 * Builds the start values of the tool records and the text font, and finds a record by its tool
 * id. The table follows the order of kRecordTools, not of the ids, so an id cannot serve as an
 * index.
 */
#include "tool_settings.h"

#include <cstring>

namespace retoucher {

ToolSettingsTable InitialToolSettings() {
    // Zeroed first, so shape, fade and reserved start at 0 without being set below.
    ToolSettingsTable table{};
    for (int i = 0; i < kToolRecordCount; ++i) {
        ToolSettings& r = table[static_cast<std::size_t>(i)];
        r.toolId = kRecordTools[static_cast<std::size_t>(i)];
        r.width = r.height = 16;
        r.linkWidthHeight = r.widthEnabled = r.heightEnabled = 1;
        r.colour = kStartColour;
        r.opacity = 100;
        r.spriteOn =
            (r.toolId == kToolSelection || r.toolId == kToolContrast || r.toolId == kToolText) ? 0
                                                                                               : 1;
        // Of the two sizes, Text keeps only its height enabled.
        if (r.toolId == kToolText) r.linkWidthHeight = r.widthEnabled = 0;
    }
    return table;
}

LOGFONT InitialTextFont() {
    LOGFONT font{};
    font.lfHeight = 20;
    font.lfWeight = 700;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

ToolSettings* FindToolRecord(ToolSettingsTable& table, LONG tool) {
    for (ToolSettings& r : table)
        if (r.toolId == tool) return &r;
    // kToolColors, for one, has no record, so callers have to handle null.
    return nullptr;
}

} // namespace retoucher
