// Calibration through the real program: in measure mode a segment drawn
// with the right button opens the calibration dialog once it is longer
// than 16 pixels; the length typed there, with the global box left
// checked, becomes the stored size of every image of that pixel size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "viewer_case.h"

namespace {

using namespace viewer_e2e;
using zw::control::WindowInfo;

class ViewerCalibration : public ViewerCase {};

// The shown dialog that holds the calibration's length (101) and pixel
// count (103).
std::optional<WindowInfo> calibration_dialog(const ProgramCase& c) {
    const auto windows = windows_of(c);
    if (!windows) return std::nullopt;
    auto has_child = [&](const WindowInfo& top, int id) {
        for (const auto& w : *windows)
            if (w.parent == top.handle && w.id == id) return true;
        return false;
    };
    for (const auto& top : *windows)
        if (top.parent == 0 && top.visible && top.class_name == "#32770" && has_child(top, 101) &&
            has_child(top, 103))
            return top;
    return std::nullopt;
}

// The digits of an amount the dialog shows (" 16,20": 1620).
long digits_of(const std::string& text) {
    long n = 0;
    for (char ch : text)
        if (ch >= '0' && ch <= '9') n = n * 10 + (ch - '0');
    return n;
}

// A "x,y" pair of the calibration table, smaller first.
std::pair<long, long> sorted_pair(const std::string& pair) {
    const auto comma = pair.find(',');
    if (comma == std::string::npos) return {-1, -1};
    const long a = std::strtol(pair.c_str(), nullptr, 10);
    const long b = std::strtol(pair.c_str() + comma + 1, nullptr, 10);
    return std::minmax({a, b});
}

TEST_P(ViewerCalibration, ARightSegmentOpensTheDialogAndTheTypedLengthIsStoredForThatSize) {
    ProgramCase c("viewer_calibration_" + std::to_string(GetParam()));
    zw::control::WindowInfo pane_info;
    ASSERT_NO_FATAL_FAILURE(measure_on_large_radiograph(c, &pane_info));
    const auto* pane = &pane_info;

    const int x = (pane->right - pane->left) / 2 - 60, y = (pane->bottom - pane->top) / 2;
    const std::string p = std::to_string(pane->handle);
    // Each from its own row: a press where the last one was would be a
    // double click.
    auto right_drag = [&](int row, int length) {
        std::string said;
        EXPECT_EQ(c.zwsend({"-w", p, "drag", std::to_string(x), std::to_string(y + row),
                            std::to_string(x + length), std::to_string(y + row), "right"},
                           &said),
                  0)
            << said;
        EXPECT_TRUE(idle(c));
    };
    right_drag(0, 16);
    EXPECT_FALSE(calibration_dialog(c)) << "16 pixels are a segment, not a calibration";
    right_drag(40, 120);
    std::optional<WindowInfo> dialog;
    for (int tries = 0; tries < 100 && !(dialog = calibration_dialog(c)); ++tries) usleep(50000);
    ASSERT_TRUE(dialog) << "the calibration dialog";

    // The measured length in whole millimetres ("12,00") and the image's
    // size in millimetres; twice the length typed.
    const std::string d = std::to_string(dialog->handle);
    auto item = [&](int id) {
        std::string text;
        EXPECT_EQ(c.zwsend({"-w", d, "-c", std::to_string(id), "text"}, &text), 0);
        return text;
    };
    const std::string measured = item(101);
    const long millimetres = std::strtol(measured.c_str(), nullptr, 10);
    ASSERT_GT(millimetres, 0) << measured;
    // Hundredths of a millimetre shown; tenths in the table.
    const auto size = std::minmax({digits_of(item(104)) / 10, digits_of(item(105)) / 10});
    ASSERT_GT(size.first, 0);
    ASSERT_EQ(c.zwsend({"-w", d, "-c", "101", "key", "HOME", "Shift+END"}), 0);
    ASSERT_EQ(c.zwsend({"-w", d, "-c", "101", "type", std::to_string(2 * millimetres)}), 0);
    ASSERT_EQ(c.zwsend({"-w", d, "-c", "1", "click"}), 0);
    ASSERT_TRUE(idle(c));
    EXPECT_FALSE(calibration_dialog(c)) << "OK closed it";

    bool ended_with_ok = false;
    for (const auto& box : c.shown())
        ended_with_ok = ended_with_ok ||
                        (box.kind == "Dialog" && box.caption == "Calibration" && box.answer == "1");
    EXPECT_TRUE(ended_with_ok) << "the dialog ended by OK";
    EXPECT_EQ(sorted_pair(setting(c, "CCD", "480X640")),
              std::make_pair(2 * size.first, 2 * size.second));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ViewerCalibration, ::testing::Values(32), depth_name);

} // namespace
