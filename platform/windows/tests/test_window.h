// Small helpers the windowing tests share: a window class whose procedure
// records the messages it receives, and a fixture that starts every test
// from a clean slate on a hand-driven clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "win/core.h"
#include "win/gdi.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace zw::testing {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages received by windows of the "Recorder" class, in order.
std::vector<Logged>& message_log();
// Only the message numbers, for windows `hwnd` (or all when null), dropping
// the noise the tests never look at.
std::vector<UINT> messages_of(HWND hwnd = HWND());
// Per-window hook: return true to say "handled" with *result.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void set_handler(Handler handler);
ATOM register_recorder(LPCSTR name = "Recorder", UINT style = CS_DBLCLKS, int extra = 0);
LRESULT CALLBACK recorder_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::string message_name(UINT message);

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace zw::testing
