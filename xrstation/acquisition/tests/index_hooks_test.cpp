// The tooth index with its own hooks: removing a record closes the tooth's
// image window through the shell's openers, which forget it in the context.
#include <gtest/gtest.h>

#include "program_state.h"
#include "radio_records.h"
#include "store_fixture.h"
#include "tooth_index.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace store_test {
namespace {

using IndexHooks = StoreTest;

// A bare top-level window for a slot to hold. Whoever takes the handle has to see it destroyed, by
// the index's removal or by hand.
HWND plain_window() {
    return CreateWindow("StoreTestMouth", "tooth", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, HWND(),
                        HMENU(), Modules.program, nullptr);
}

// For each case one window is planted in the slot the removal should close and a second one in a
// slot it must not touch. After one record is removed, the first window must be gone and its slot
// empty, while the second still lives.
TEST_F(IndexHooks, RemovalClosesTheToothWindowOfItsList) {
    struct Case {
        const char* what;
        bool video;
        int quadrant, tooth;
    } cases[] = {{"radiograph of a tooth", false, 1, 2},
                 {"radiograph without tooth", false, -1, -1},
                 {"still of a tooth", true, 3, 7},
                 {"still without tooth", true, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND window = plain_window();
        const HWND other = plain_window();
        const bool untoothed = c.quadrant < 0;
        // A negative quadrant selects the single extra window of the list. The arrays are indexed
        // only on the other branch, so -1 never reaches them.
        auto slot = [&](int q, int t) -> HWND* {
            if (c.video)
                return untoothed ? &context_->extraVideoWindow : &context_->toothVideoWindows[q][t];
            return untoothed ? &context_->extraXrayWindow : &context_->toothXrayWindows[q][t];
        };
        HWND value = window;
        std::memcpy(slot(c.quadrant, c.tooth), &value, sizeof value);
        value = other;
        // No case names quadrant 0, tooth 0, so this window shows a removal that reaches for the
        // wrong slot.
        std::memcpy(&context_->toothXrayWindows[0][0], &value, sizeof value);
        // Two records go in and one comes out, so the window has to close even though a record is
        // left.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(c.video ? AddToImageIndex(c.quadrant, c.tooth, HGLOBAL())
                                : AddToToothIndex(c.quadrant, c.tooth, HGLOBAL()));
        EXPECT_EQ(c.video ? RemoveFromImageIndex(c.quadrant, c.tooth, 0)
                          : RemoveFromToothIndex(c.quadrant, c.tooth, 0),
                  1);
        EXPECT_FALSE(IsWindow(window));
        HWND kept;
        std::memcpy(&kept, slot(c.quadrant, c.tooth), sizeof kept);
        EXPECT_EQ(kept, HWND());
        EXPECT_TRUE(IsWindow(other));
        DestroyWindow(other);
        // The window behind this handle is destroyed by now, and the next case must not start with
        // it still in the context.
        value = HWND();
        std::memcpy(&context_->toothXrayWindows[0][0], &value, sizeof value);
        release_index();
    }
}

} // namespace
} // namespace store_test
