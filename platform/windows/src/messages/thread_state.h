// What the layer keeps per thread: its message queue (posted messages,
// input, messages sent from other threads, the quit flag), its timers, and
// its focus, active window, capture and caret.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "win/messages.h"

namespace zw::win {

struct Window;
struct ThreadState;

// A mouse or keyboard event as it arrives, before the queue turns it into
// a window message for the window under the cursor or with the focus.
struct InputEvent {
    // Char: a character without a key on the layout (typed text), WM_CHAR
    // to the focus in its turn among the keys; `vk` holds the character.
    enum class Kind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Char } kind;
    int button = 0; // 0 left, 1 right, 2 middle
    POINT pt{};     // screen position (mouse)
    UINT vk = 0;    // virtual key (keyboard)
    UINT scan = 0;
    bool extended = false;
    bool repeat = false; // auto-repeat: the key was already down
    // The state of buttons and shift keys when the event happened (MK_ bits
    // and whether Alt and Ctrl were down), taken as the event is queued.
    WPARAM mk = 0;
    bool alt = false;
    bool ctrl = false;
    DWORD time = 0;
};

// A message sent from another thread, waiting for this thread to run it.
struct CrossThreadSend {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    bool replied = false;
    bool notify_only = false; // SendNotifyMessage: nobody waits
    ThreadState* sender = nullptr;
    std::function<LRESULT()> task; // a call to run on the thread instead of a message
};

struct Timer {
    HWND hwnd;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t due = 0;
    bool fired = false; // has come round at least once: it ticks
};

struct CaretState {
    HWND hwnd;
    HBITMAP bitmap;
    int width = 0;
    int height = 0;
    POINT pos{};
    int hide_count = 1; // created hidden
    bool drawn = false; // the XOR image is on screen now
    std::uint64_t next_blink = 0;
};

// TrackMouseEvent's state.
struct MouseTracking {
    HWND hwnd;
    DWORD flags = 0; // TME_LEAVE, TME_HOVER, TME_NONCLIENT
    DWORD hover_ms = 400;
    std::uint64_t hover_due = 0;
    POINT hover_pt{};
};

struct ThreadState {
    DWORD id = 0;

    // Shared with other threads (under mutex).
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::deque<std::shared_ptr<CrossThreadSend>> incoming;
    bool quit_posted = false;
    int quit_code = 0;
    std::uint64_t arrivals = 0; // counts every message that arrives
    bool external_wake = false; // wake_waiting_thread was called

    // Read by other threads: when the thread last looked at its queue (real
    // milliseconds), and whether it is blocked in a wait that serves sends.
    std::atomic<std::uint64_t> last_look_ms{0};
    std::atomic<int> waiting{0};

    // Owned by the thread itself.
    std::uint64_t arrivals_seen = 0; // for WaitMessage: what has been looked at
    std::vector<Timer> timers;
    HWND focus;
    HWND active;
    HWND capture;
    CaretState caret;
    MouseTracking tracking;
    MSG current{};                  // last message retrieved (GetMessagePos/Time)
    std::optional<MSG> converted;   // input already turned into a message, not yet removed
    std::uint64_t idle_advance = 0; // test clock moved by waits since the last outside event
    std::vector<std::shared_ptr<CrossThreadSend>> serving; // sends being run now (InSendMessage)
    int modal_loops = 0;

    // Double-click tracking.
    HWND last_click_hwnd;
    int last_click_button = -1;
    bool last_click_client = false;
    DWORD last_click_time = 0;
    POINT last_click_pt{};
    bool last_was_double = false;
};

DWORD current_thread_id();
ThreadState& this_thread();
// The state of another thread of the process, or nullptr.
ThreadState* thread_state(DWORD id);
// Every thread known to the layer (for process-wide enumerations); the
// shares keep each state valid during the walk even if its thread ends.
std::vector<std::shared_ptr<ThreadState>> all_threads();

// Wakes a thread that waits for messages (after something arrived).
void notify_arrival(ThreadState& t);

// Responsiveness of another thread (see zw::thread_quiet_ms), and the
// wake-up of its serve_sends_until wait; both safe while it exits.
std::optional<std::uint64_t> quiet_ms_of(DWORD id);
void wake_thread(DWORD id);
// Counts an arrival for the thread (its message wait ends) without a
// message: the display has events for it to read.
void note_arrival(DWORD id);

// Real milliseconds (steady), for the responsiveness of threads.
std::uint64_t steady_ms();
// The thread looks at its queue now.
void note_look(ThreadState& t);
// Marks a blocking wait that serves sent messages (the thread counts as
// looking at its queue all along).
class WaitingScope {
  public:
    explicit WaitingScope(ThreadState& t) : t_(t) {
        note_look(t_);
        ++t_.waiting;
    }
    ~WaitingScope() {
        --t_.waiting;
        note_look(t_);
    }
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;

  private:
    ThreadState& t_;
};

} // namespace zw::win
