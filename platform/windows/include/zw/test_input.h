// Test support of the windowing layer: drive the clock, inject input at
// screen points, answer dialogs and message boxes, and read back what is on
// the screen. Everything runs on the calling thread, which owns the windows.
//
//     zw::test::use_test_clock();
//     HWND w = CreateWindowEx(...);
//     zw::test::click(100, 40);                 // WM_LBUTTONDOWN/UP, dispatched
//     zw::test::advance(900);                   // a 300 ms timer fires 3 times
//     zw::test::answer_message_box(IDYES);      // the next box says Yes
//     EXPECT_EQ(zw::test::screen_pixel(5, 5), RGB(0, 128, 128));
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/types.h"

namespace zw::test {

// --- The clock --------------------------------------------------------------
// A hand-driven clock (the core's manual clock) starting at `start_ms`.
void use_test_clock(std::uint64_t start_ms = 1000000);
// Moves the clock forward by `ms`, stopping at every due time on the way
// (timers, caret blinks) and dispatching what is ready there.
void advance(std::uint32_t ms);
// Dispatches every message ready now (posted, input, paint, due timers);
// returns how many.
int pump();

// --- Input ------------------------------------------------------------------
enum class Button { Left, Right, Middle };
enum Modifier : unsigned { None = 0, Shift = 1, Ctrl = 2, Alt = 4, AltGr = Ctrl | Alt };

// Each call queues the input and pumps, so its effects have happened on return
// (a modal loop it opens runs, and must be ended by a script or by input its
// own handlers queue).
void mouse_move(int x, int y);
void mouse_down(int x, int y, Button button = Button::Left);
void mouse_up(int x, int y, Button button = Button::Left);
void click(int x, int y, Button button = Button::Left, unsigned modifiers = None);
void double_click(int x, int y, Button button = Button::Left, unsigned modifiers = None);
// Button down at the start, moves in `steps`, button up at the end.
void drag(int x0, int y0, int x1, int y1, int steps = 4);
void key_down(UINT virtual_key);
void key_up(UINT virtual_key);
void key_press(UINT virtual_key, unsigned modifiers = None);
// Types Windows-1252 text through the keyboard layout (characters without a
// key arrive as WM_CHAR to the focus).
void type_text(std::string_view text);
// The key and modifiers that type a Windows-1252 character on the current
// layout; nullopt when no key makes it.
struct KeyFor {
    UINT virtual_key;
    unsigned modifiers;
};
std::optional<KeyFor> key_for_character(char ch);
// The keyboard layout: "us" or "fr" (French AZERTY).
void set_keyboard_layout(std::string_view layout);
// Queue input without pumping (for use inside handlers and callbacks, and
// from another process: the thread's own loop takes it in its turn).
void queue_click(int x, int y, Button button = Button::Left, unsigned modifiers = None);
void queue_drag(int x0, int y0, int x1, int y1, int steps = 4);
// A drag through every point in turn, each leg in `steps` moves, with that
// button held.
void queue_drag_path(const std::vector<POINT>& points, int steps = 4, Button button = Button::Left);
void queue_mouse_move(int x, int y);
void queue_mouse_down(int x, int y, Button button = Button::Left);
void queue_mouse_up(int x, int y, Button button = Button::Left);
void queue_key_press(UINT virtual_key, unsigned modifiers = None);
// Keys of the layout; a character without a key arrives as WM_CHAR to the
// focus, in its turn among the keys.
void queue_text(std::string_view text);

// --- Scripted answers (see zw/ui_script.h for the log of what was shown) ----
// The next message box (whose caption or text contains `match`, when given)
// is answered with `button`.
void answer_message_box(int button, std::string match = {});
// The next dialog whose template name ("#105" or the name) or caption
// contains `match`: set each (control id, text), then press `button`.
void answer_dialog(std::string match, int button,
                   std::vector<std::pair<int, std::string>> texts = {});
// The next popup menu returns `command` (0: cancelled).
void answer_menu(UINT command);
// Called with every modal dialog and message box as soon as it is on the
// screen, before scripts and default answers. Returning true says the
// callback answers it (by posting or queueing input): no script or default
// answer is applied then. An empty function removes the callback.
using ShownCallback = std::function<bool(HWND dialog)>;
void on_dialog_shown(ShownCallback callback);

// --- The screen -------------------------------------------------------------
// Screen size and depth (640x480 to 1600x1200; 8, 16, 24 or 32 bits).
void set_screen(int width, int height, int bits_per_pixel);
// Pixels as COLORREF, composed from the windows as the screen shows them.
COLORREF screen_pixel(int x, int y);
// A pixel of a window's own surface, in window coordinates (the frame's
// top-left is 0, 0).
COLORREF window_pixel(HWND hwnd, int x, int y);
bool dump_screen(const std::filesystem::path& file);
bool dump_window(HWND hwnd, const std::filesystem::path& file);
// Draws everything that waits for WM_PAINT now (pump does too).
void paint_all();

// --- Other threads ----------------------------------------------------------
// Runs `task` on the thread that owns `hwnd` (the caller waits, as for a
// send to that thread); false when `hwnd` is no window of this process.
bool run_on_thread_of(HWND hwnd, const std::function<void()>& task);
// The same on a thread of this process named by its id (the main thread's
// is the process id); false when that thread has never used the layer.
bool run_on_thread(DWORD thread_id, const std::function<void()>& task);
// On the calling thread: milliseconds until its next timer is due (0: due
// now), nullopt when it has none.
std::optional<std::uint64_t> next_timer_in();
// The same for the timers that have not come round yet (a periodic timer
// that has ticked once is left out: a program is idle between its ticks).
std::optional<std::uint64_t> next_first_tick_in();

// --- Queries ----------------------------------------------------------------
struct CaretInfo {
    HWND hwnd;
    POINT pos{};
    SIZE size{};
    bool shown = false; // ShowCaret balanced HideCaret and CreateCaret
    bool drawn = false; // the blink phase in which the caret is on screen
};
CaretInfo caret();
HWND focus();
HWND capture();
HWND active_window();
HCURSOR cursor();
POINT cursor_pos();
int cursor_show_count();

struct HelpRecord {
    std::uint32_t hwnd = 0;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};
std::vector<HelpRecord> help_calls();

// Destroys the calling thread's windows and forgets queued messages,
// timers, key state, scripts and records: a clean slate between tests.
void reset();

} // namespace zw::test
