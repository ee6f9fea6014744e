// Display adjustments: a pane's record pushed into the display table and
// the tools palette, kept in the record's file, and the defaults new
// images receive; the filters' parameters kept in the settings.
#include <cstdio>
#include <string>

#include "app_palette.h"
#include "dibkit/palette_tables.h"
#include "pane_props.h"
#include "preferences.h"
#include "radio_listing.h"
#include "record_lock.h"
#include "settings_store.h"
#include "viewer.h"
#include "viewer_window.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr char kRadios[] = "Radios";
constexpr int kContrastBar = 128;
constexpr int kBrightnessBar = 129;
constexpr int kGammaBar = 120;
constexpr int kPreviewItem = 118;
constexpr int kTextsItem = 112;
constexpr int kGammaText = 124;

constexpr const char* kDefaultKeys[6] = {"Glble_gamma_Intra", "Glble_co_Intra", "Glble_br_Intra",
                                         "Glble_gamma_Pano",  "Glble_co_Pano",  "Glble_br_Pano"};

void set_bar(HWND palette, int id, int position) {
    if (HWND bar = GetDlgItem(palette, id)) SetScrollPos(bar, SB_CTL, position, TRUE);
}

bool in_range(double value, double low, double high) {
    return value >= low && value <= high;
}

} // namespace

void PushPaneAdjustments(HWND pane) {
    if (!Context || !pane) return;
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return;
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    if (gamma <= 0) gamma = 100;
    UpdateDisplayLut(pane, flags, contrast, brightness, gamma);
    HWND palette = Context->paletteWindow;
    if (!palette || !IsWindow(palette)) return;
    set_bar(palette, kContrastBar, -contrast);
    set_bar(palette, kBrightnessBar, -brightness);
    set_bar(palette, kGammaBar, StepFromGamma(gamma));
    if (GetDlgItem(palette, kTextsItem)) ShowContrastBrightness(palette, contrast, brightness);
    if (GetDlgItem(palette, kGammaText)) ShowGammaValue(palette, gamma);
    // Off palette screens the animation cannot show the change.
    if (GetScreenBitsPerPixel() != 8) {
        if (HWND preview = GetDlgItem(palette, kPreviewItem))
            InvalidateRect(preview, nullptr, FALSE);
        InvalidateRect(pane, nullptr, FALSE);
    }
}

void PersistImageAdjustments(HGLOBAL list, int index) {
    if (!Prefs.keep_adjustments || !list) return;
    WriteRecord(list, index, [](RadioInfo& r) { UpdateRadioFile(&r); });
}

void LoadDefaultAdjustments() {
    if (!Context) return;
    for (int i = 0; i < 6; ++i)
        Context->defaultAdjustments[i] = ReadSettingInt(kRadios, kDefaultKeys[i]);
}

void SaveDefaultAdjustments(HGLOBAL list, int index) {
    if (!Context) return;
    int contrast, brightness, flags, gamma;
    if (!GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma)) return;
    const int first = IsRecordPanoramic(list, index) == 1 ? 3 : 0;
    const int values[3] = {gamma, contrast, brightness};
    for (int i = 0; i < 3; ++i) {
        Context->defaultAdjustments[first + i] = values[i];
        WriteSetting(kRadios, kDefaultKeys[first + i], std::to_string(values[i]).c_str());
    }
}

void LoadFilterParams() {
    if (!Context) return;
    double gain = ReadSettingInt(kRadios, "FullG");
    double radius = ReadSettingInt(kRadios, "FullR");
    if (!in_range(gain, 3, 10)) gain = 5;
    if (!in_range(radius, 3, 15)) radius = 8;
    Context->largeFilterGain = gain;
    Context->largeFilterRadius = radius;
}

void SaveFilterParams() {
    if (!Context) return;
    const double gain = Context->largeFilterGain;
    const double radius = Context->largeFilterRadius;
    if (in_range(gain, 3, 10))
        WriteSetting(kRadios, "FullG", std::to_string(static_cast<int>(gain)).c_str());
    if (in_range(radius, 3, 15))
        WriteSetting(kRadios, "FullR", std::to_string(static_cast<int>(radius)).c_str());
}
