// The workstation context with its palette that the viewer's fuzz targets
// draw through, made once for every screen depth.
#pragma once

#include <cstdint>

#include "app_palette.h"
#include "workstation_context.h"

inline void EnsureFuzzContext() {
    static WorkstationContext block{};
    if (Context) return;
    Context = &block;
    for (int i = 0; i < 256; ++i) block.displayLut[i] = static_cast<std::uint8_t>(i);
    BuildAppPalette();
    BuildPaletteAnimation(0);
}
