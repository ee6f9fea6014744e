// The frame of the viewer's print command: which job each display mode
// hands the print to, and the windows, tool windows and print page as
// every path leaves them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "call_log.h"
#include "command_bar.h"
#include "print_fixture.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/ui_script.h"

using namespace print_test;

namespace {

class PrintCurrentViewFrame : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        start(32);
        window = viewer_test::make_window("PrintedWorkWindow", DefWindowProc, 0, 0, 200, 100);
        SetCallObserver([this](std::string_view call) { calls.emplace_back(call); });
        zw::ui::clear();
    }
    void TearDown() override {
        SetCallObserver({});
        if (IsWindow(window)) DestroyWindow(window);
        Context->displayMode = 0;
        PrintTest::TearDown();
    }
    void fill_rects() {
        std::memset(reinterpret_cast<char*>(&Context->printPage.imageRects), 0x5A,
                    sizeof Context->printPage.imageRects);
    }
    bool rects_cleared() const {
        const char* bytes = reinterpret_cast<const char*>(&Context->printPage.imageRects);
        for (std::size_t i = 0; i < sizeof Context->printPage.imageRects; ++i)
            if (bytes[i]) return false;
        return true;
    }
    bool dialog_shown() const {
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::Dialog) return true;
        return false;
    }
    HWND window{};
    std::vector<std::string> calls;
};

TEST_F(PrintCurrentViewFrame, EachModeGoesToItsJobAndLeavesTheWindowsEnabled) {
    const struct {
        int mode;
        std::vector<std::string> calls;
    } cases[] = {
        {4, {"PrintStatus"}},
        {7, {}}, // a free layout without tiles prints nothing
        {8, {}}, // no Pentagon slots: nothing to print
        {0, {}}, // no viewer: no pane to print
        {1, {}}, // no comparison panes in the window
        {2, {}}, // no bitewing panes
        {3, {}}, // no print in that mode
        {6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        calls.clear();
        fill_rects();
        Context->displayMode = static_cast<std::uint16_t>(c.mode);
        PrintCurrentView(window);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(rects_cleared());
        EXPECT_TRUE(IsWindowEnabled(window));
        EXPECT_FALSE(dialog_shown()) << "nothing to print: no options asked";
    }
}

} // namespace
