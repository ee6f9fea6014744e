/*
 * Drives the windowing layer from a test. Input helpers build InputEvent records and put them on
 * the input queue, and pump then dispatches messages until none are left. The queue_ functions
 * only add input, so it can wait for a loop the program runs itself, while their counterparts
 * without the prefix pump as well. advance steps the clock through the due times on the way, the
 * pixel and dump functions paint pending windows before they read, and reset clears the calling
 * thread's state between tests.
 */
#include <algorithm>

#include "caret.h"
#include "clock_bridge.h"
#include "cursor_state.h"
#include "dialog_script.h"
#include "display_backend.h"
#include "gdi_bridge.h"
#include "geometry.h"
#include "help_log.h"
#include "input_queue.h"
#include "keyboard_layouts.h"
#include "messaging.h"
#include "mouse_tracking.h"
#include "painting.h"
#include "surfaces.h"
#include "thread_state.h"
#include "timers.h"
#include "win/core.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

using namespace zw::win;

namespace zw::test {

namespace {

int button_index(Button b) {
    return b == Button::Left ? 0 : b == Button::Right ? 1 : 2;
}

void queue_mouse(InputEvent::Kind kind, int x, int y, Button b) {
    InputEvent e{kind};
    e.pt = {x, y};
    e.button = button_index(b);
    queue_input(e);
}

void queue_key(UINT vk, bool down) {
    InputEvent e{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
    e.vk = vk;
    // The right-hand Alt and Ctrl share their scan codes with the left-hand keys, and the extended
    // flag tells them apart.
    if (vk == VK_RMENU || vk == VK_RCONTROL) e.extended = true;
    queue_input(e);
}

void modifiers_down(unsigned m) {
    if (m & Ctrl) queue_key(VK_CONTROL, true);
    if (m & Alt) queue_key(VK_MENU, true);
    if (m & Shift) queue_key(VK_SHIFT, true);
}

// Releases in the reverse order of modifiers_down, so the key presses nest.
void modifiers_up(unsigned m) {
    if (m & Shift) queue_key(VK_SHIFT, false);
    if (m & Alt) queue_key(VK_MENU, false);
    if (m & Ctrl) queue_key(VK_CONTROL, false);
}

// One character through the layout's keys, or as WM_CHAR when no key makes it.
void queue_character(char ch) {
    if (auto k = key_for_character(ch)) return queue_key_press(k->virtual_key, k->modifiers);
    InputEvent e{InputEvent::Kind::Char};
    // Going through unsigned char keeps a byte such as 0xE9 at 233. A signed char would be
    // sign-extended to a huge key value.
    e.vk = static_cast<unsigned char>(ch);
    queue_input(e);
}

} // namespace

void use_test_clock(std::uint64_t start_ms) {
    clock::use_manual(true, start_ms);
}

int pump() {
    MSG msg;
    int n = 0;
    // A window that keeps itself invalid could loop forever; stop at a bound.
    for (int guard = 0; guard < 200000 && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE);
         ++guard, ++n) {
        if (msg.message == WM_QUIT) {
            // The quit message stays for the program's own loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // Without the break the next PeekMessage would take the reposted quit again, up to the
            // bound. The quit is not counted in the result.
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return n;
}

// Visits each due time instead of jumping to the end, so handlers see the clock at the moment they
// were due. With timers due in 100 and 200 ms, advance(250) pumps at 100, at 200 and finally at
// 250.
void advance(std::uint32_t ms) {
    ThreadState& t = this_thread();
    // The target is fixed before the first pump, so time that a nested message loop spends on the
    // manual clock counts towards ms.
    std::uint64_t target = clock::now_ms() + ms;
    pump();
    for (;;) {
        std::optional<std::uint64_t> next = next_timer_due(t);
        // Caret blinks and hover times count as due times too, and the earliest of the three
        // decides the next step.
        if (auto c = next_caret_blink(t); c && (!next || *c < *next)) next = c;
        if (auto h = next_hover_due(t); h && (!next || *h < *next)) next = h;
        if (!next || *next > target) break;
        if (*next > clock::now_ms()) clock::advance_to(*next);
        // Ends the loop when a pass dispatched nothing, the same timer is still next and the clock
        // has reached the target. Otherwise a due timer that yields no message would keep it
        // turning.
        if (pump() == 0 && next_timer_due(t) == next && clock::now_ms() >= target) break;
        caret_tick(t);
    }
    clock::advance_to(target);
    pump();
    // wait_for_messages adds up idle time against a limit, and time that a test asked for starts
    // that count afresh.
    t.idle_advance = 0;
}

void queue_mouse_move(int x, int y) {
    queue_mouse(InputEvent::Kind::MouseMove, x, y, Button::Left);
}

void queue_mouse_down(int x, int y, Button b) {
    // A move to the same point goes ahead of the press, as in queue_click and queue_drag_path. A
    // release is queued alone.
    queue_mouse(InputEvent::Kind::MouseMove, x, y, b);
    queue_mouse(InputEvent::Kind::ButtonDown, x, y, b);
}

void queue_mouse_up(int x, int y, Button b) {
    queue_mouse(InputEvent::Kind::ButtonUp, x, y, b);
}

void mouse_move(int x, int y) {
    queue_mouse_move(x, y);
    pump();
}

void mouse_down(int x, int y, Button b) {
    queue_mouse_down(x, y, b);
    pump();
}

void mouse_up(int x, int y, Button b) {
    queue_mouse_up(x, y, b);
    pump();
}

void queue_click(int x, int y, Button b, unsigned modifiers) {
    modifiers_down(modifiers);
    queue_mouse(InputEvent::Kind::MouseMove, x, y, b);
    queue_mouse(InputEvent::Kind::ButtonDown, x, y, b);
    queue_mouse(InputEvent::Kind::ButtonUp, x, y, b);
    modifiers_up(modifiers);
}

void click(int x, int y, Button b, unsigned modifiers) {
    queue_click(x, y, b, modifiers);
    pump();
}

// Queues move, down, up, down, up, with the modifiers held around both clicks. Nothing is pumped
// in between, so both clicks are in the queue before the first is handled.
void double_click(int x, int y, Button b, unsigned modifiers) {
    modifiers_down(modifiers);
    queue_click(x, y, b);
    queue_mouse(InputEvent::Kind::ButtonDown, x, y, b);
    queue_mouse(InputEvent::Kind::ButtonUp, x, y, b);
    modifiers_up(modifiers);
    pump();
}

void queue_drag(int x0, int y0, int x1, int y1, int steps) {
    queue_drag_path({POINT{x0, y0}, POINT{x1, y1}}, steps);
}

void queue_drag_path(const std::vector<POINT>& points, int steps, Button button) {
    // An empty path queues nothing, and a single point gives a press and a release with no legs
    // between them.
    if (points.empty()) return;
    const POINT first = points.front();
    queue_mouse(InputEvent::Kind::MouseMove, first.x, first.y, button);
    queue_mouse(InputEvent::Kind::ButtonDown, first.x, first.y, button);
    // At least one step keeps the divisor below from being zero and lets each leg reach its end
    // point.
    steps = std::max(steps, 1);
    for (std::size_t leg = 1; leg < points.size(); ++leg) {
        const POINT a = points[leg - 1], b = points[leg];
        // Counting starts at 1 because the leg's start point is already queued, and i == steps
        // lands exactly on b. From 0 to 10 in 4 steps, integer division gives 2, 5, 7 and 10.
        for (int i = 1; i <= steps; ++i)
            queue_mouse(InputEvent::Kind::MouseMove, a.x + (b.x - a.x) * i / steps,
                        a.y + (b.y - a.y) * i / steps, button);
    }
    queue_mouse(InputEvent::Kind::ButtonUp, points.back().x, points.back().y, button);
}

void drag(int x0, int y0, int x1, int y1, int steps) {
    queue_drag(x0, y0, x1, y1, steps);
    pump();
}

void key_down(UINT vk) {
    queue_key(vk, true);
    pump();
}

void key_up(UINT vk) {
    queue_key(vk, false);
    pump();
}

void queue_key_press(UINT vk, unsigned modifiers) {
    modifiers_down(modifiers);
    queue_key(vk, true);
    queue_key(vk, false);
    modifiers_up(modifiers);
}

void key_press(UINT vk, unsigned modifiers) {
    queue_key_press(vk, modifiers);
    pump();
}

void queue_text(std::string_view text) {
    for (char ch : text) queue_character(ch);
}

void type_text(std::string_view text) {
    // Pumping after each character lets its handlers run before the next one is looked up in the
    // layout. queue_text leaves the whole string waiting instead.
    for (char ch : text) {
        queue_character(ch);
        pump();
    }
}

std::optional<KeyFor> key_for_character(char ch) {
    SHORT k = VkKeyScan(ch);
    if (k == -1) return std::nullopt;
    // VkKeyScan packs the key into the low byte and the shift state into the high byte, where 1 is
    // Shift, 2 is Ctrl and 4 is Alt. On a US layout 'A' gives 0x0141: key 0x41 with Shift.
    unsigned shift = (k >> 8) & 0xFF;
    unsigned mods = ((shift & 1) ? Shift : 0) | ((shift & 2) ? Ctrl : 0) | ((shift & 4) ? Alt : 0);
    return KeyFor{static_cast<UINT>(k & 0xFF), mods};
}

void set_keyboard_layout(std::string_view layout) {
    // Only the exact spellings "fr" and "FR" choose French; other names fall back to US.
    set_layout(layout == "fr" || layout == "FR" ? Layout::French : Layout::US);
}

void answer_message_box(int button, std::string match) {
    zw::ui::push_answer({button, {}, zw::ui::Kind::MessageBox, std::move(match)});
}

void answer_dialog(std::string match, int button, std::vector<std::pair<int, std::string>> texts) {
    zw::ui::Answer a{button, {}, zw::ui::Kind::Dialog, std::move(match)};
    // Each text travels as one string holding the control id, an equals sign and the text, so id
    // 1001 with "abc" becomes "1001=abc".
    for (auto& [id, text] : texts) a.texts.push_back(std::to_string(id) + "=" + text);
    zw::ui::push_answer(std::move(a));
}

void answer_menu(UINT command) {
    // A menu choice is scripted as a dialog answer with a fixed match text, and the command takes
    // the place of the button.
    zw::ui::push_answer(
        {static_cast<std::intptr_t>(command), {}, zw::ui::Kind::Dialog, "TrackPopupMenu"});
}

void on_dialog_shown(ShownCallback callback) {
    set_dialog_shown_callback(std::move(callback));
}

void set_screen(int width, int height, int bits_per_pixel) {
    zw::win::gdi::set_screen(width, height, bits_per_pixel);
    for (Window* w : desktop()->children) {
        if (!w->surface) continue;
        // The new surface has the window's size but not its old pixels, so the window is
        // invalidated to be painted again. Windows that have no surface yet are skipped.
        auto fresh =
            zw::win::gdi::new_surface(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        w->surface = fresh;
        invalidate(w, nullptr, true, true, true);
    }
    mark_screen_dirty();
}

void paint_all() {
    MSG msg;
    for (int guard = 0; guard < 100000 && PeekMessage(&msg, HWND(), WM_PAINT, WM_PAINT, PM_REMOVE);
         ++guard)
        DispatchMessage(&msg);
}

// Pending paints run first and the screen is composed after them, so the pixel shows what the
// windows last drew. Points off the screen give CLR_INVALID.
COLORREF screen_pixel(int x, int y) {
    paint_all();
    display::compose_screen();
    auto s = zw::gdi::screen_surface();
    if (!s || x < 0 || y < 0 || x >= s->width() || y >= s->height()) return CLR_INVALID;
    return s->pixel(x, y);
}

COLORREF window_pixel(HWND hwnd, int x, int y) {
    paint_all();
    Window* w = find_window(hwnd);
    if (!w) return CLR_INVALID;
    auto s = surface_for(w);
    // x and y count from the window's own corner, and the origin shifts them into the surface. The
    // limits checked are the surface's, so a point past the window's edge still gives a pixel
    // where the surface reaches that far.
    POINT o = surface_origin(w, true);
    if (!s || x + o.x < 0 || y + o.y < 0 || x + o.x >= s->width() || y + o.y >= s->height())
        return CLR_INVALID;
    return s->pixel(x + o.x, y + o.y);
}

bool dump_screen(const std::filesystem::path& file) {
    paint_all();
    display::compose_screen();
    auto s = zw::gdi::screen_surface();
    return s && zw::gdi::write_png(*s, file);
}

bool dump_window(HWND hwnd, const std::filesystem::path& file) {
    paint_all();
    Window* w = find_window(hwnd);
    if (!w) return false;
    Window* top = top_level_of(w);
    if (!top->surface) return false;
    if (top == w) return zw::gdi::write_png(*top->surface, file);
    // A child: its part of its top-level window's surface.
    POINT o = surface_origin(w, true);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    // The minimum of 1 leaves an empty child with a surface that can be written.
    zw::gdi::Surface part(std::max(width, 1), std::max(height, 1), top->surface->bits_per_pixel());
    int bytes = top->surface->bits_per_pixel() / 8;
    for (int y = 0; y < height; ++y) {
        int sy = o.y + y;
        // Parts of the child that lie beyond the top-level surface are not copied, which keeps the
        // row and column reads within its bounds.
        if (sy < 0 || sy >= top->surface->height()) continue;
        for (int x = 0; x < width; ++x) {
            int sx = o.x + x;
            if (sx < 0 || sx >= top->surface->width()) continue;
            std::copy_n(top->surface->row(sy) + sx * bytes, bytes, part.row(y) + x * bytes);
        }
    }
    return zw::gdi::write_png(part, file);
}

bool run_on_thread_of(HWND hwnd, const std::function<void()>& task) {
    Window* w = find_window(hwnd);
    if (!w) return false;
    // The lambda refers to task instead of copying it, so the call has to be over before this
    // function returns.
    run_on_window_thread(w, [&]() -> LRESULT {
        task();
        return 0;
    });
    return true;
}

bool run_on_thread(DWORD thread_id, const std::function<void()>& task) {
    return zw::win::run_on_thread(thread_id, [&]() -> LRESULT {
        task();
        return 0;
    });
}

std::optional<std::uint64_t> next_timer_in() {
    auto due = next_timer_due(this_thread());
    if (!due) return std::nullopt;
    std::uint64_t now = clock::now_ms();
    // An overdue timer gives 0. The subtraction is unsigned, so due 100 at time 150 would
    // otherwise wrap to a huge wait.
    return *due > now ? *due - now : 0;
}

std::optional<std::uint64_t> next_first_tick_in() {
    std::optional<std::uint64_t> due;
    // Timers marked as fired are left out, so unlike next_timer_in this ignores the later ticks of
    // a repeating timer.
    for (const Timer& timer : this_thread().timers)
        if (!timer.fired && (!due || timer.due < *due)) due = timer.due;
    if (!due) return std::nullopt;
    std::uint64_t now = clock::now_ms();
    return *due > now ? *due - now : 0;
}

CaretInfo caret() {
    const CaretState& c = this_thread().caret;
    // The fourth value needs both an owning window and a hide count of zero.
    return {c.hwnd, c.pos, {c.width, c.height}, c.hwnd && c.hide_count == 0, c.drawn};
}

HWND focus() {
    return GetFocus();
}
HWND capture() {
    return GetCapture();
}
HWND active_window() {
    return GetActiveWindow();
}
HCURSOR cursor() {
    return current_cursor();
}
POINT cursor_pos() {
    return cursor_position();
}
int cursor_show_count() {
    return zw::win::cursor_show_count();
}

std::vector<HelpRecord> help_calls() {
    std::vector<HelpRecord> out;
    for (const HelpCall& c : zw::win::help_calls())
        out.push_back({c.hwnd, c.file, c.command, c.data});
    return out;
}

void reset() {
    ThreadState& t = this_thread();
    if (GetCapture()) ReleaseCapture();
    // The handles are collected first because DestroyWindow changes the lists being walked.
    // Destroying one window can also take owned windows with it, so IsWindow is asked again before
    // each call.
    std::vector<HWND> tops;
    for (Window* w : desktop()->children)
        if (w->thread_id == t.id) tops.push_back(w->handle);
    for (Window* w : all_windows())
        if (w->message_only && w->thread_id == t.id) tops.push_back(w->handle);
    for (HWND h : tops)
        if (IsWindow(h)) DestroyWindow(h);
    {
        // Emptied after the windows are gone, since their handlers may post messages or a quit
        // while being destroyed. Other threads can post here at any time, hence the lock.
        std::lock_guard lock(t.mutex);
        t.posted.clear();
        t.input.clear();
        t.quit_posted = false;
    }
    t.converted.reset();
    t.timers.clear();
    t.focus = t.active = t.capture = HWND();
    t.last_click_hwnd = HWND();
    t.last_was_double = false;
    zw::reset_keyboard_state();
    zw::ui::clear();
    clear_help_calls();
    set_dialog_shown_callback(nullptr);
    move_cursor({0, 0});
    ClipCursor(nullptr);
    display::forget_screen_drawings();
}

} // namespace zw::test
