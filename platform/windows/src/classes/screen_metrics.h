// Screen size and the system metrics of the classic style at 96 dpi.
#pragma once

#include "win/types.h"

namespace zw::win {

int screen_width();
int screen_height();
// The whole screen: (0, 0, width, height).
RECT screen_rect();
int screen_bits_per_pixel();
int system_metric(int index);

// The non-client parts a style gives a window.
struct FrameEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Everything between the window rectangle and the client rectangle.
FrameEdges nonclient_edges(DWORD style, DWORD ex_style, bool has_menu);
// The outer frame alone (sizing or fixed border, plus client/static edges).
int border_width(DWORD style, DWORD ex_style);
int caption_height(DWORD style, DWORD ex_style); // 0 without WS_CAPTION
bool has_caption(DWORD style);

} // namespace zw::win
