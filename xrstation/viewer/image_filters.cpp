// The filter commands: the first press filters the working image and keeps
// an unfiltered copy, a second press of any filter gives the copy back; and
// the automatic filter chosen by the image's size.
#include <algorithm>

#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "image_tools.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "radio_info.h"
#include "viewer.h"
#include "viewer_window.h"
#include "wait_cursor.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kLargeFilterFrom = 900;
constexpr unsigned kDefaultUnsharpRadius = 6;

long larger_side(HGLOBAL image) {
    return std::max(GetDibWidth(image), GetDibHeight(image));
}

unsigned unsharp_radius() {
    if (Context->unsharpRadius == 0) Context->unsharpRadius = kDefaultUnsharpRadius;
    return static_cast<unsigned>(Context->unsharpRadius);
}

// FullG and FullR, read again from the settings when either is out of its
// range; the threshold follows the gain.
void large_filter_params() {
    WorkstationContext& c = *Context;
    const bool gain_ok = c.largeFilterGain >= 3 && c.largeFilterGain <= 10;
    const bool radius_ok = c.largeFilterRadius >= 3 && c.largeFilterRadius <= 15;
    if (!gain_ok || !radius_ok) LoadFilterParams();
    c.largeFilterThreshold = c.largeFilterGain - 2;
}

BOOL run_filter(HGLOBAL image, int command) {
    switch (command) {
    case 123:
        return ReliefDib(image);
    case 122:
        return UnsharpDib(image, unsharp_radius());
    case 309:
        return RingSharpenDib(image);
    case 325:
        large_filter_params();
        return ThresholdUnsharpDib(image, Context->largeFilterRadius, Context->largeFilterGain,
                                   Context->largeFilterThreshold);
    default:
        return FALSE;
    }
}

} // namespace

void RunFilterCommand(ToolTarget& t, int command) {
    if (!t.dib) return;
    if (command == 325 && larger_side(t.dib) < kLargeFilterFrom) return;
    const HCURSOR previous = ShowWaitCursor();
    if (!(t.flags & radio_info::kFlagFiltered) && !t.unfiltered) {
        if (HGLOBAL copy = CloneDib(t.dib)) {
            if (SetPaneUnfilteredDib(t.pane, copy))
                t.unfiltered = copy;
            else
                GlobalFree(copy);
        }
    }
    if (t.unfiltered) {
        if (t.flags & radio_info::kFlagFiltered) {
            CopyDibInto(t.dib, t.unfiltered);
            t.flags &= ~radio_info::kFlagFiltered;
        } else if (run_filter(t.dib, command)) {
            // A filter that could not run (another depth, no memory) leaves
            // the image as it was, and so the flag.
            t.flags |= radio_info::kFlagFiltered;
        }
        SetImageAdjustments(t.list, t.index, t.contrast, t.brightness, t.flags, t.gamma);
    }
    ShowOnSensorDisplay(t.list, t.index);
    InvalidatePane(t.pane);
    PersistImageAdjustments(t.list, t.index);
    SetCursor(previous);
}

void ApplyAutoFilter(HGLOBAL image) {
    if (!Context || !image) return;
    if (larger_side(image) <= kLargeFilterFrom) {
        UnsharpDib(image, unsharp_radius());
        return;
    }
    large_filter_params();
    ThresholdUnsharpDib(image, Context->largeFilterRadius, Context->largeFilterGain,
                        Context->largeFilterThreshold);
}
