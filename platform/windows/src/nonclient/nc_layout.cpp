/*
 * Works out where the parts of a window's frame lie, from its styles, its two rectangles and the
 * system metrics. Coordinates are relative to the window's top-left corner. Both the drawing code
 * and the hit test use the result, so a change here moves what is seen and what is clicked
 * together.
 */
#include "nc_layout.h"

#include "geometry.h"
#include "screen_metrics.h"
#include "win/paint.h"

namespace zw::win {

FrameLayout frame_layout(const Window* w) {
    FrameLayout f;
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    f.window = {0, 0, width, height};
    f.client = client_in_window(w);
    f.sizing = (w->style & WS_THICKFRAME) != 0;
    // The first match wins, so a sizable window gets 4 even if it also has a dialog frame.
    int outer = f.sizing                                                            ? 4
                : ((w->ex_style & WS_EX_DLGMODALFRAME) || (w->style & WS_DLGFRAME)) ? 3
                : (w->style & WS_BORDER)                                            ? 1
                                                                                    : 0;
    f.border = outer;
    int caption = caption_height(w->style, w->ex_style);
    if (caption) {
        // The caption ends one pixel short of its full height, leaving a row for the line that
        // draw_caption paints below it.
        f.caption = {outer, outer, width - outer, outer + caption - 1};
        bool tool = (w->ex_style & WS_EX_TOOLWINDOW) != 0;
        int bh = caption - 5; // button height: 14 for a normal caption
        int bw = tool ? bh : bh + 2;
        int top = f.caption.top + 2;
        if (w->style & WS_SYSMENU) {
            if (!tool)
                f.sys_icon = {f.caption.left + 2, f.caption.top + 1, f.caption.left + 18,
                              f.caption.top + 17};
            f.close_button = {f.caption.right - 2 - bw, top, f.caption.right - 2, top + bh};
            // Either style reserves both places. In a window 200 wide with a border of 4 and a
            // caption of 19, close spans 178 to 194, maximize 160 to 176 and minimize 144 to 160.
            if ((w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !tool) {
                f.max_button = {f.close_button.left - 2 - bw, top, f.close_button.left - 2,
                                top + bh};
                f.min_button = {f.max_button.left - bw, top, f.max_button.left, top + bh};
            }
        }
    }
    if (w->menu && !w->is_child()) {
        int top = outer + caption;
        f.menu_bar = {outer, top, width - outer, top + 19};
    }
    // The bars sit just outside the client area, inside any client edge.
    int bar_w = system_metric(SM_CXVSCROLL), bar_h = system_metric(SM_CYHSCROLL);
    const RECT& c = f.client;
    if (w->style & WS_VSCROLL) f.vscroll = {c.right, c.top, c.right + bar_w, c.bottom};
    if (w->style & WS_HSCROLL) f.hscroll = {c.left, c.bottom, c.right, c.bottom + bar_h};
    // Only with both bars is there a corner between their ends that neither covers.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
        f.grow_box = {c.right, c.bottom, c.right + bar_w, c.bottom + bar_h};
    return f;
}

} // namespace zw::win
