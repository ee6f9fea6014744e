// The current patient's name added to a window's caption, and the chart
// repainted with the panoramic strip's range.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "acquisition.h"
#include "mouth_chart.h"
#include "pano_strip.h"
#include "patient_store.h"
#include "program_state.h"
#include "text_utilities.h"
#include "win/user.h"

namespace {

constexpr int kStripTrackbar = 134;

} // namespace

// Reduces the caption to its first word before adding the name, so repeated calls replace the
// patient instead of piling up names: "Chart: OLD NAME" becomes "Chart" and then "Chart: NEW
// NAME".
void SetPatientCaption(HWND window) {
    if (!window) return;
    char caption[257] = "";
    GetWindowText(window, caption, sizeof caption);
    std::string title = caption;
    const auto end = std::find_if(title.begin(), title.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, since accented letters may be negative as plain char and would
        // pass for blanks.
        return u <= ' ' || c == ':';
    });
    title = TrimBlanks(std::string(title.begin(), end).c_str());
    char text[300];
    std::snprintf(text, sizeof text, "%s: %.*s", title.c_str(), 20, CurrentPatient.patient.name);
    const std::string with_name = TrimBlanks(text);
    // Fits exactly at worst: 256 caption characters, 2 for the colon and blank, 20, 1 and 20 make
    // 299 plus the terminator.
    std::snprintf(text, sizeof text, "%s %.*s", with_name.c_str(), 20,
                  CurrentPatient.patient.first_name);
    SetWindowText(window, TrimBlanks(text));
}

void RefreshPanoramicStrip() {
    if (!MainWindows.mouth || !IsWindow(MainWindows.mouth)) return;
    // Rebuilds the strip before the chart is invalidated, so the repaint finds the new entries.
    SetPanoStripRange(GetDlgItem(MainWindows.mouth, kStripTrackbar));
    InvalidateRect(GetDlgItem(MainWindows.mouth, kMouthChartId), nullptr, TRUE);
}
