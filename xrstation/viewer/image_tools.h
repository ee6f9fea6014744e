// The image tool commands' shared steps: the state a command works on and
// the commit of new adjustments.
#pragma once

#include "win/types.h"

struct ToolTarget {
    HWND viewer{};
    HWND palette{};
    HWND pane{};
    HGLOBAL list{};
    int index = 0;
    HGLOBAL thumbnail{};
    HGLOBAL dib{};
    HGLOBAL unfiltered{};
    int contrast = 0;
    int brightness = 0;
    int flags = 0;
    int gamma = 100;
};

// Stores the target's adjustments, pushes them, repaints the pane, shows
// the record on the sensor's monitor and persists it.
void CommitAdjustments(const ToolTarget& t);

// Command groups.
void RunFilterCommand(ToolTarget& t, int command);
void RunQuarterTurn(ToolTarget& t);
void RunMirrorOrHalfTurn(ToolTarget& t, bool halfTurn);
void RunShowBrowserSelection(ToolTarget& t);
