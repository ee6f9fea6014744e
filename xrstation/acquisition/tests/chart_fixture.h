// A mouth window on the headless screen with the chart "bouche" (item 120,
// one chart unit per pixel) and the items the chart and the tooth windows
// write (101, 119, 150), the workstation context with the English language
// library, the shared drawing objects and the test font; records added to
// the tooth index by tooth, name, number and date.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "radio_info.h"
#include "win/types.h"

// The headless 1024 x 768 screen at 32 bits on a fresh thread state, the
// test clock and font, the French interface and this program's module.
void StartChartTestScreen();
// A class of plain windows on the button face (DefWindowProc).
void RegisterPlainClass(const char* name);

class ChartFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Screen point at the middle of the tooth's rectangle.
    POINT tooth_point(int quadrant, int tooth) const;
    // The tooth's rectangle in the chart's client coordinates.
    RECT tooth_rect(int quadrant, int tooth) const;
    std::string item_text(HWND window, int item) const;

    struct Record {
        const char* tooth = "  "; // two characters
        const char* name = "1";
        int number = 1;
        const char* date = "01/02/2024";
        const char* text1 = "";
        const char* text2 = "";
        int kind = 7;
        int panoramic = 0;
        int deleteMark = 0;
        int archived = 0;
        int exposureSource = 0; // first byte of the panoramic exposure data
        HGLOBAL thumbnail{};
    };
    // Adds a radiograph (or with video a still) to the tooth index; the
    // record's list.
    HGLOBAL add(int quadrant, int tooth, const Record& record, bool video = false);

    HWND mouth_{};
    HWND chart_{};
    HWND host_{};
};
