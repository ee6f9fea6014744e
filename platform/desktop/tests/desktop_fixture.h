// What the multi-process tests share: a window of the test process that
// records what reaches it, and a wait that keeps its messages flowing.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "peer_process.h"
#include "win/core.h"
#include "win/user.h"
#include "zw/desktop.h"

namespace zw::desktop::test {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;
};

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level window of this process; WM_SETTEXT answers `answer`.
    HWND local_window(const char* class_name = "DesktopTestWindow");
    // Pumps this thread's messages until `done` or the limit.
    bool pump_until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));
    std::string text_of(HWND hwnd);

    static std::vector<Received>& received();
    static LRESULT& answer();
    std::vector<HWND> made_;
};

} // namespace zw::desktop::test
