#include "control_commands.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop_table.h"
#include "key_names.h"
#include "peer_settings.h"
#include "posix_io.h"
#include "whole_number.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "zw/codepage.h"
#include "zw/remote_windows.h"
#include "zw/test_input.h"

namespace zw::control {

namespace {

using zw::desktop::DesktopPaths;

// How long a window's thread may take to look at its messages before a
// command says it is not answering: the desktop's hung limit, at most 5 s.
std::uint32_t take_limit_ms() {
    return std::min<std::uint32_t>(zw::desktop::hung_timeout_ms(), 5000);
}

Reply answer(Status status, std::string message = {}) {
    return Reply{status, std::move(message), {}};
}

std::uint32_t my_pid() {
    return zw::desktop::this_process().pid;
}

bool mine(HWND hwnd) {
    return hwnd && zw::window_handle_process(hwnd) == my_pid();
}

// ---------------------------------------------------------------------------
// Running on the window's thread, within a time.

enum class Ran { Done, NoWindow, NotTaken };

struct Run {
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false, done = false, cancelled = false, found = false;
};

// Runs `task` on a thread through `deliver` (which answers false when the
// thread or window is not there). When the thread does not take it within
// limit_ms the task is dropped (it never runs later).
using Deliver = std::function<bool(const std::function<void()>&)>;

Ran run_bounded(Deliver deliver, std::uint32_t limit_ms, std::function<void()> task) {
    auto run = std::make_shared<Run>();
    auto work = std::make_shared<std::function<void()>>(std::move(task));
    std::thread([run, work, deliver = std::move(deliver)] {
        bool found = deliver([&] {
            {
                std::lock_guard lock(run->mutex);
                if (run->cancelled) return;
                run->started = true;
            }
            (*work)();
        });
        {
            std::lock_guard lock(run->mutex);
            run->done = true;
            run->found = found;
        }
        run->cv.notify_all();
    }).detach();
    std::unique_lock lock(run->mutex);
    if (!run->cv.wait_for(lock, std::chrono::milliseconds(limit_ms),
                          [&] { return run->done || run->started; })) {
        run->cancelled = true;
        return Ran::NotTaken;
    }
    run->cv.wait(lock, [&] { return run->done; });
    return run->found ? Ran::Done : Ran::NoWindow;
}

Ran run_on_thread(HWND hwnd, std::uint32_t limit_ms, std::function<void()> task) {
    return run_bounded(
        [hwnd](const std::function<void()>& f) { return zw::test::run_on_thread_of(hwnd, f); },
        limit_ms, std::move(task));
}

Ran run_on_thread(DWORD thread, std::uint32_t limit_ms, std::function<void()> task) {
    return run_bounded(
        [thread](const std::function<void()>& f) { return zw::test::run_on_thread(thread, f); },
        limit_ms, std::move(task));
}

Reply not_taken(HWND hwnd) {
    return answer(Status::NotAnswering, "the thread of window " + std::to_string(hwnd.value) +
                                            " did not look at its messages within " +
                                            std::to_string(take_limit_ms()) + " ms");
}

Reply thread_not_taken(DWORD thread) {
    return answer(Status::NotAnswering, "thread " + std::to_string(thread) +
                                            " did not look at its messages within " +
                                            std::to_string(take_limit_ms()) + " ms");
}

// ---------------------------------------------------------------------------
// Targets.

struct TargetWords {
    HWND hwnd;
    std::optional<int> id;
};

std::optional<TargetWords> parse_target(std::string_view word) {
    auto colon = word.find(':');
    auto handle = whole_number<std::uint32_t>(word.substr(0, colon));
    if (!handle) return std::nullopt;
    TargetWords t{HWND(*handle), std::nullopt};
    if (colon != std::string_view::npos) {
        t.id = whole_number<int>(word.substr(colon + 1));
        if (!t.id) return std::nullopt;
    }
    return t;
}

HWND descendant_with_id(HWND parent, int id) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(c) == id) return c;
        if (HWND d = descendant_with_id(c, id)) return d;
    }
    return HWND();
}

// On the window's thread: the window the target names, or 0.
HWND resolve(const TargetWords& t) {
    if (!IsWindow(t.hwnd)) return HWND();
    if (!t.id) return t.hwnd;
    if (HWND direct = GetDlgItem(t.hwnd, *t.id)) return direct;
    return descendant_with_id(t.hwnd, *t.id);
}

std::string describe(const TargetWords& t) {
    std::string s = "window " + std::to_string(t.hwnd.value);
    if (t.id) s = "control " + std::to_string(*t.id) + " of " + s;
    return s;
}

// Runs `body` with the resolved window on its thread; the usual failures
// become their replies.
Reply with_target(std::string_view word, const std::function<Reply(HWND)>& body) {
    auto t = parse_target(word);
    if (!t || !t->hwnd) return answer(Status::BadRequest, "not a window: " + std::string(word));
    if (!mine(t->hwnd)) return answer(Status::NoWindow, "no " + describe(*t) + " in this program");
    Reply out = answer(Status::NoWindow, "no " + describe(*t) + " in this program");
    Ran ran = run_on_thread(t->hwnd, take_limit_ms(), [&] {
        if (HWND h = resolve(*t)) out = body(h);
    });
    if (ran == Ran::NotTaken) return not_taken(t->hwnd);
    if (ran == Ran::NoWindow)
        return answer(Status::NoWindow, "no " + describe(*t) + " in this program");
    return out;
}

// The program's threads with windows: the main thread (its id is the
// process id) first, then every other thread that owns a top-level window.
std::vector<DWORD> window_threads(const DesktopPaths& paths) {
    std::vector<DWORD> out{my_pid()};
    for (const auto& r : zw::desktop::own_windows(paths))
        if (std::find(out.begin(), out.end(), r.thread) == out.end()) out.push_back(r.thread);
    return out;
}

// ---------------------------------------------------------------------------
// list

WindowInfo describe_window(HWND h) {
    WindowInfo w;
    w.handle = h.value;
    HWND parent = GetAncestor(h, GA_PARENT);
    w.parent = parent == GetDesktopWindow() ? 0 : parent.value;
    w.owner = GetWindow(h, GW_OWNER).value;
    char cls[260] = {};
    GetClassName(h, cls, sizeof cls);
    w.class_name = zw::cp1252_to_utf8(cls);
    if (GetWindowLong(h, GWL_STYLE) & WS_CHILD) w.id = GetDlgCtrlID(h);
    RECT r{};
    GetWindowRect(h, &r);
    w.left = r.left, w.top = r.top, w.right = r.right, w.bottom = r.bottom;
    w.visible = IsWindowVisible(h);
    w.enabled = IsWindowEnabled(h);
    std::string text(static_cast<std::size_t>(std::max(GetWindowTextLength(h), 0)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowText(h, text.data(), static_cast<int>(text.size()))));
    w.text = zw::cp1252_to_utf8(text);
    return w;
}

void add_subtree(HWND h, std::string& out) {
    out += format_window_line(describe_window(h)) + '\n';
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) add_subtree(c, out);
}

struct ThreadTops {
    DWORD thread;
    std::vector<HWND> tops;
};

BOOL CALLBACK collect_top(HWND h, LPARAM p) {
    auto* t = reinterpret_cast<ThreadTops*>(p);
    DWORD pid = 0;
    if (GetWindowThreadProcessId(h, &pid) == t->thread && pid == my_pid()) t->tops.push_back(h);
    return TRUE;
}

Reply list(const std::vector<std::string>& w, const DesktopPaths& paths) {
    if (w.size() > 2) return answer(Status::BadRequest, "list takes [TARGET]");
    if (w.size() == 2 && w[1] != "0")
        return with_target(w[1], [](HWND h) {
            Reply r = answer(Status::Ok);
            std::string text;
            add_subtree(h, text);
            r.data.assign(text.begin(), text.end());
            return r;
        });
    std::string text;
    for (DWORD thread : window_threads(paths)) {
        Ran ran = run_on_thread(thread, take_limit_ms(), [&] {
            ThreadTops tops{thread, {}};
            EnumWindows(collect_top, reinterpret_cast<LPARAM>(&tops));
            for (HWND top : tops.tops) add_subtree(top, text);
        });
        if (ran == Ran::NotTaken) return thread_not_taken(thread);
    }
    Reply r = answer(Status::Ok);
    r.data.assign(text.begin(), text.end());
    return r;
}

// ---------------------------------------------------------------------------
// Input

std::optional<zw::test::Button> button_of(std::string_view word) {
    if (word == "left") return zw::test::Button::Left;
    if (word == "right") return zw::test::Button::Right;
    if (word == "middle") return zw::test::Button::Middle;
    return std::nullopt;
}

POINT to_screen(HWND h, std::optional<POINT> client) {
    POINT p{};
    if (client) {
        p = *client;
    } else {
        RECT r{};
        GetClientRect(h, &r);
        p = {(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    }
    ClientToScreen(h, &p);
    return p;
}

std::optional<std::optional<POINT>> point_of(std::string_view x, std::string_view y) {
    if (x == "-" && y == "-") return std::optional<POINT>();
    auto px = whole_number<int>(x), py = whole_number<int>(y);
    if (!px || !py) return std::nullopt;
    return std::optional<POINT>(POINT{*px, *py});
}

// Input goes where the point is, as a user's does: a point of the target
// that another window covers (a dialog, a child window opened over a
// button) would reach that window instead, so the command is refused.
std::optional<Reply> covered(HWND target, POINT p) {
    HWND hit = WindowFromPoint(p);
    if (hit == target || (hit && IsChild(target, hit))) return std::nullopt;
    // A window that lets the mouse through (a group box, a static without
    // SS_NOTIFY) covers nothing: the click reaches the target beneath it.
    RECT r{};
    if (hit && GetWindowRect(target, &r) && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom &&
        SendMessage(hit, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTTRANSPARENT)
        return std::nullopt;
    char class_name[64] = "";
    if (hit) GetClassName(hit, class_name, sizeof class_name);
    return answer(Status::Failed, "the point " + std::to_string(p.x) + " " + std::to_string(p.y) +
                                      " is covered by window " + std::to_string(hit.value) + " (" +
                                      class_name + ")");
}

Reply click(const std::vector<std::string>& w) {
    if (w.size() != 7)
        return answer(Status::BadRequest, "click takes TARGET X Y BUTTON COUNT MODIFIERS");
    auto point = point_of(w[2], w[3]);
    auto button = button_of(w[4]);
    auto count = whole_number<int>(w[5]);
    auto modifiers = parse_modifiers(w[6]);
    if (!point || !button || !count || *count < 1 || *count > 3 || !modifiers)
        return answer(Status::BadRequest, "bad click arguments");
    return with_target(w[1], [&](HWND h) {
        POINT p = to_screen(h, *point);
        if (auto refused = covered(h, p)) return *refused;
        for (int i = 0; i < *count; ++i) zw::test::queue_click(p.x, p.y, *button, *modifiers);
        return answer(Status::Ok, std::to_string(p.x) + " " + std::to_string(p.y));
    });
}

// A button pressed, or released, alone: what a program sees while the
// user holds a button (GetAsyncKeyState answers it down until the release).
Reply press_or_release(const std::vector<std::string>& w, bool down) {
    if (w.size() != 5) return answer(Status::BadRequest, w[0] + " takes TARGET X Y BUTTON");
    auto point = point_of(w[2], w[3]);
    auto button = button_of(w[4]);
    if (!point || !button) return answer(Status::BadRequest, "bad " + w[0] + " arguments");
    return with_target(w[1], [&](HWND h) {
        POINT p = to_screen(h, *point);
        if (auto refused = covered(h, p)) return *refused;
        if (down) {
            zw::test::queue_mouse_move(p.x, p.y);
            zw::test::queue_mouse_down(p.x, p.y, *button);
        } else {
            zw::test::queue_mouse_up(p.x, p.y, *button);
        }
        return answer(Status::Ok, std::to_string(p.x) + " " + std::to_string(p.y));
    });
}

// A drag from (X0, Y0) to (X1, Y1), and on through any further points,
// with the left button held, or the one a last word names.
Reply drag(const std::vector<std::string>& w) {
    std::optional<zw::test::Button> button = zw::test::Button::Left;
    std::size_t words = w.size();
    if (words >= 8 && (words - 7) % 2 == 1) button = button_of(w[--words]);
    if (words < 7 || (words - 7) % 2 != 0 || words > 7 + 2 * 64)
        return answer(Status::BadRequest, "drag takes TARGET X0 Y0 X1 Y1 STEPS [X Y]... [BUTTON]");
    auto steps = whole_number<int>(w[6]);
    if (!button || !steps || *steps < 1 || *steps > 1000)
        return answer(Status::BadRequest, "bad drag arguments");
    std::vector<std::pair<std::string, std::string>> pairs{{w[2], w[3]}, {w[4], w[5]}};
    for (std::size_t i = 7; i + 1 < words; i += 2) pairs.emplace_back(w[i], w[i + 1]);
    std::vector<decltype(point_of(w[2], w[3]))> points;
    for (const auto& [x, y] : pairs) {
        points.push_back(point_of(x, y));
        if (!points.back() || !*points.back())
            return answer(Status::BadRequest, "bad drag arguments");
    }
    return with_target(w[1], [&](HWND h) {
        std::vector<POINT> path;
        for (const auto& p : points) path.push_back(to_screen(h, *p));
        if (auto refused = covered(h, path.front())) return *refused;
        zw::test::queue_drag_path(path, *steps, *button);
        return answer(Status::Ok);
    });
}

// Input queued by earlier commands is taken by the program in its turn;
// the focus a key command gives must not overtake it (typed text would go
// to the next control). Waits, within the take limit, until the window's
// thread has taken all its input.
void let_earlier_input_through(std::string_view target_word) {
    auto t = parse_target(target_word);
    if (!t || !mine(t->hwnd)) return;
    auto deadline = zw::desktop::steady_ms() + take_limit_ms();
    for (;;) {
        bool pending = false;
        Ran ran = run_on_thread(t->hwnd, take_limit_ms(),
                                [&] { pending = GetQueueStatus(QS_INPUT) != 0; });
        if (ran != Ran::Done || !pending || zw::desktop::steady_ms() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Keys go where the focus is: a control gets it, a top-level window is
// brought to the front (unless disabled: a modal dialog keeps the keys).
void bring_input_to(HWND target) {
    HWND top = GetAncestor(target, GA_ROOT);
    if (GetActiveWindow() != top && IsWindowEnabled(top)) SetForegroundWindow(top);
    if (target != top && GetFocus() != target) SetFocus(target);
}

Reply key(const std::vector<std::string>& w) {
    if (w.size() < 3) return answer(Status::BadRequest, "key takes TARGET KEY...");
    std::vector<KeyStroke> keys;
    for (std::size_t i = 2; i < w.size(); ++i) {
        auto k = parse_key(w[i]);
        if (!k) return answer(Status::BadRequest, "not a key: " + w[i]);
        keys.push_back(*k);
    }
    let_earlier_input_through(w[1]);
    return with_target(w[1], [&](HWND h) {
        // Every key is checked against the layout before any is pressed.
        struct Press {
            UINT vk = 0; // 0: a character without a key
            unsigned modifiers = 0;
            char character = 0;
        };
        std::vector<Press> presses;
        for (const KeyStroke& k : keys) {
            if (!k.character) {
                presses.push_back({k.vk, k.modifiers});
                continue;
            }
            auto key = zw::test::key_for_character(*k.character);
            if (!key) {
                if (k.modifiers)
                    return answer(Status::Failed, "no key on this layout for a character");
                presses.push_back({0, 0, *k.character});
                continue;
            }
            presses.push_back({key->virtual_key, key->modifiers | k.modifiers});
        }
        bring_input_to(h);
        for (const Press& p : presses) {
            if (p.vk)
                zw::test::queue_key_press(p.vk, p.modifiers);
            else
                zw::test::queue_text(std::string(1, p.character));
        }
        return answer(Status::Ok);
    });
}

Reply type(const std::vector<std::string>& w) {
    if (w.size() != 3) return answer(Status::BadRequest, "type takes TARGET TEXT");
    std::string text = zw::utf8_to_cp1252(w[2]);
    let_earlier_input_through(w[1]);
    return with_target(w[1], [&](HWND h) {
        bring_input_to(h);
        zw::test::queue_text(text);
        return answer(Status::Ok);
    });
}

// ---------------------------------------------------------------------------
// idle

// Idle: nothing queued (input, posted or sent messages, paint), no timer
// due and not yet handled, and no timer's first tick within QUIET ms (a
// deferred action about to run). A periodic timer that has ticked does not
// keep the thread busy between its ticks: a program whose timers keep
// ticking can still be waited for.
bool thread_idle(std::uint32_t quiet_ms) {
    if (GetQueueStatus(QS_ALLINPUT) != 0) return false;
    auto next = zw::test::next_first_tick_in();
    return !next || *next > quiet_ms;
}

Reply idle(const std::vector<std::string>& w, const DesktopPaths& paths) {
    if (w.size() != 4) return answer(Status::BadRequest, "idle takes TARGET QUIET_MS TIMEOUT_MS");
    auto quiet = whole_number<std::uint32_t>(w[2]);
    auto timeout = whole_number<std::uint32_t>(w[3]);
    auto t = parse_target(w[1]);
    if (!quiet || !timeout || !t || *timeout > 600000)
        return answer(Status::BadRequest, "bad idle arguments");
    if (t->hwnd && !mine(t->hwnd))
        return answer(Status::NoWindow, "no " + describe(*t) + " in this program");
    auto deadline = zw::desktop::steady_ms() + *timeout;
    auto left = [&] {
        std::uint64_t now = zw::desktop::steady_ms();
        return std::max<std::uint32_t>(
            static_cast<std::uint32_t>(deadline > now ? deadline - now : 0), 1);
    };
    // A program that has not reached its message loop yet (its main thread
    // unknown to the windowing layer, or busy starting) is not idle yet.
    for (;;) {
        bool all = true;
        if (t->hwnd) {
            bool idle_now = false;
            Ran ran = run_on_thread(t->hwnd, left(), [&] { idle_now = thread_idle(*quiet); });
            if (ran == Ran::NoWindow)
                return answer(Status::NoWindow, "no " + describe(*t) + " in this program");
            all = ran == Ran::Done && idle_now;
        } else {
            for (DWORD thread : window_threads(paths)) {
                bool idle_now = false;
                Ran ran = run_on_thread(thread, left(), [&] { idle_now = thread_idle(*quiet); });
                all = ran == Ran::Done && idle_now;
                if (!all) break;
            }
        }
        if (all) return answer(Status::Ok);
        if (zw::desktop::steady_ms() >= deadline)
            return answer(Status::NotIdle, "not idle after " + w[3] + " ms");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ---------------------------------------------------------------------------
// dump and text

std::atomic<unsigned> g_dumps{0};

Reply dump(const std::vector<std::string>& w, const DesktopPaths& paths) {
    if (w.size() != 2) return answer(Status::BadRequest, "dump takes TARGET");
    // Written beside the other entries of this process (a temporary name
    // that the desktop's sweep clears if the program ends meanwhile).
    auto file = paths.processes /
                ("dump.tmp" + std::to_string(my_pid()) + "-" + std::to_string(g_dumps++) + ".png");
    auto finish = [&](bool written) {
        Reply r = answer(Status::Ok);
        auto bytes = written ? zw::desktop::read_file(file, 256u << 20) : std::nullopt;
        ::unlink(file.c_str());
        if (!bytes) return answer(Status::Failed, "the picture could not be written");
        r.data = std::move(*bytes);
        return r;
    };
    if (w[1] != "0")
        return with_target(w[1], [&](HWND h) { return finish(zw::test::dump_window(h, file)); });
    Reply out = answer(Status::NoWindow, "the program has not used the screen yet");
    DWORD main_thread = my_pid();
    Ran ran = run_on_thread(main_thread, take_limit_ms(),
                            [&] { out = finish(zw::test::dump_screen(file)); });
    if (ran == Ran::NotTaken) return thread_not_taken(main_thread);
    return out;
}

Reply text(const std::vector<std::string>& w) {
    if (w.size() != 2) return answer(Status::BadRequest, "text takes TARGET");
    return with_target(w[1], [](HWND h) { return answer(Status::Ok, describe_window(h).text); });
}

} // namespace

Reply serve_request(const std::vector<std::string>& w, const DesktopPaths& paths) {
    const std::string& c = w.at(0);
    if (c == "ping") return answer(Status::Ok, "pid " + std::to_string(my_pid()));
    if (c == "list") return list(w, paths);
    if (c == "click") return click(w);
    if (c == "drag") return drag(w);
    if (c == "press") return press_or_release(w, true);
    if (c == "release") return press_or_release(w, false);
    if (c == "key") return key(w);
    if (c == "type") return type(w);
    if (c == "idle") return idle(w, paths);
    if (c == "dump") return dump(w, paths);
    if (c == "text") return text(w);
    return answer(Status::BadRequest, "unknown command: " + c.substr(0, 64));
}

} // namespace zw::control
