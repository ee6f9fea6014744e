// The free layout's tiles hosted on the real tile area of template 1000 by a
// plain procedure that records the commands it receives, on the headless
// screen with the English language library and the control library.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../tests/chart_fixture.h"
#include "child_layout.h"
#include "free_layout_state.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "tile_windows.h"
#include "win/dialog.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/test_input.h"

namespace tile_area {

// Commands the hosted window received.
inline std::vector<WPARAM> commands;

// FALSE leaves the message to the dialog manager's default handling. The vector is shared by the
// tests and SetUp does not clear it, so a test that counts commands should empty it first.
inline INT_PTR CALLBACK host(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return FALSE;
}

} // namespace tile_area

// Builds the window chain that tiles need: a main window, the layout dialog from the language
// library, and the tile area inside it. SetUp resets the global layout state and registers the
// area, after which four_tiles() can place tiles and the helpers turn their rectangles into points
// for mouse input. TearDown takes the chain apart from the inside out.
class TileAreaFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        StartChartTestScreen();
        controls_ = LoadLibrary("uikit32.dll");
        ASSERT_TRUE(controls_);
        // Loaded before the dialog is created, because the template comes from this library.
        Modules.language = LoadLibrary("XRRESEN.DLL");
        ASSERT_TRUE(Modules.language);
        ASSERT_EQ(InitWorkstationContext(), 1);
        RegisterPlainClass("TileWindowsMain");
        main_ = CreateWindow("TileWindowsMain", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                             1024, 768, HWND(), HMENU(), Modules.program, nullptr);
        CreateSharedGdiObjects(main_);
        RegisterTileClass(Modules.program);
        layout_ = CreateDialogParam(Modules.language, MAKEINTRESOURCE(1000), main_, tile_area::host, 0);
        ASSERT_TRUE(layout_);
        ShowWindow(layout_, SW_SHOW);
        // Cleared before the area is set up; doing it afterwards would wipe the tileArea that
        // area_rect() and in_area() read.
        FreeLayout = {};
        CurrentStatusLayout = {};
        Context->layoutMode = 0;
        SetInitialTileArea(layout_);
        RecordChildLayout(layout_);
        zw::test::paint_all();
    }
    void TearDown() override {
        zw::test::on_dialog_shown({});
        // Zeros for place and shape remove a tile. The tile class can be unregistered further down
        // once no tile window is left.
        for (int i = 0; i < kMaxLayoutTiles; ++i) CreateTileWindow(layout_, i, 0, 0, 0, 0);
        FreeChildLayout(layout_);
        DestroyWindow(layout_);
        UnregisterTileClass(Modules.program);
        DestroyWindow(main_);
        FreeLayout = {};
        DeleteSharedGdiObjects();
        FreeWorkstationContext();
        FreeLibrary(Modules.language);
        FreeLibrary(controls_);
    }
    RECT area_rect() const {
        RECT r{};
        GetWindowRect(FreeLayout.tileArea, &r);
        return r;
    }
    static RECT rect_of(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
    static POINT centre(HWND w) {
        const RECT r = rect_of(w);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The point in the tile area's client coordinates.
    POINT in_area(POINT screen) const {
        // A null source window means screen coordinates.
        MapWindowPoints(nullptr, FreeLayout.tileArea, &screen, 1);
        return screen;
    }
    // Four tiles in a row, alternately landscape and portrait.
    void four_tiles() {
        // The left edges lie 20, 150, 280 and 410 pixels into the area; tiles 0 and 2 are
        // landscape, 1 and 3 portrait.
        const RECT a = area_rect();
        CurrentStatusLayout.tileCount = 4;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(CreateTileWindow(layout_, i, a.left + 20 + i * 130, a.top + 30, i % 2 == 0, 1), 1);
    }

    HINSTANCE controls_{};
    HWND main_{}, layout_{};
};
