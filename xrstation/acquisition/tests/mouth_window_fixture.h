// The real mouth window opened by ShowMouthWindow as a child of a plain
// main window on the headless screen, with a current patient, the English
// language library, the bitmap library's finger cursor, the workstation
// context, the test font and the image session's logged stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/types.h"

class MouthWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the language library and makes the workstation context.
    bool load(const char* language_library = "XRRESEN.DLL");
    // load(), then opens the window; false when it did not open.
    bool open(const char* language_library = "XRRESEN.DLL");
    std::string text(HWND window, int item) const;
    std::string class_of(HWND window) const;
    bool logged(const std::string& call) const;
    // Screen point at the middle of the tooth on a chart window whose own
    // DC holds the chart's mapping.
    static POINT tooth_point(HWND chart, int quadrant, int tooth);

    HWND main_{};
    HWND mouth_{};
    std::vector<std::string> calls_;
};
