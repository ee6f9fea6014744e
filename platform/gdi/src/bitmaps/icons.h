// Icons and cursors: an AND mask and an XOR image (colour, or monochrome
// for monochrome icons and cursors), a hot spot, and whether it is shared
// (loaded from resources or predefined: DestroyIcon leaves it alone).
#pragma once

#include <memory>

#include "zw/gdi_surface.h"
#include "zw/handle_table.h"

namespace zw::gdi {

struct IconObject {
    bool icon = true;
    POINT hotspot{0, 0};
    int width = 0;
    int height = 0;
    std::shared_ptr<Surface> mask;   // 1 bit per pixel, 1 = keep the screen
    std::shared_ptr<Surface> image;  // 32-bit colours, or 1-bit for monochrome
    bool shared = false;
};

HandleTable<IconObject>& icon_table();
IconObject* find_icon(HICON icon);
HICON add_icon(std::unique_ptr<IconObject> icon);

// The predefined cursors (IDC_*) and icons (IDI_*), made on first use.
HICON stock_cursor(unsigned id);
HICON stock_icon(unsigned id);

}  // namespace zw::gdi
