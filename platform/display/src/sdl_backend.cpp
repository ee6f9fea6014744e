// The SDL backend: each visible top-level window is a borderless SDL window
// at its screen position, showing the window's surface; SDL's mouse and
// keyboard events become the layer's input. The X stacking of those windows
// follows the program's own z-order (owned above owner, topmost above all),
// since input is routed by that order; and a thread with nothing to do
// blocks until the X connection has something for it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "clock_bridge.h"
#include "display_backend.h"
#include "event_watcher.h"
#include "geometry.h"
#include "input_queue.h"
#include "keyboard_layouts.h"
#include "surfaces.h"
#include "thread_state.h"
#include "win/user.h"
#include "window_table.h"
#include "x11_windows.h"
#include "zw/codepage.h"
#include "zw/gdi_surface.h"

namespace zw::win::display {

namespace {

// SDL scan codes (USB usage ids) to the PC scan codes the layouts use; the
// high bit marks an extended key.
constexpr unsigned kExt = 0x100;
unsigned pc_scan(SDL_Scancode s) {
    static const unsigned letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return letters[s - SDL_SCANCODE_A];
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return 0x02 + (s - SDL_SCANCODE_1);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return 0x3B + (s - SDL_SCANCODE_F1);
    switch (s) {
    case SDL_SCANCODE_RETURN:
        return 0x1C;
    case SDL_SCANCODE_ESCAPE:
        return 0x01;
    case SDL_SCANCODE_BACKSPACE:
        return 0x0E;
    case SDL_SCANCODE_TAB:
        return 0x0F;
    case SDL_SCANCODE_SPACE:
        return 0x39;
    case SDL_SCANCODE_MINUS:
        return 0x0C;
    case SDL_SCANCODE_EQUALS:
        return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0x1B;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
        return 0x2B;
    case SDL_SCANCODE_SEMICOLON:
        return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
        return 0x28;
    case SDL_SCANCODE_GRAVE:
        return 0x29;
    case SDL_SCANCODE_COMMA:
        return 0x33;
    case SDL_SCANCODE_PERIOD:
        return 0x34;
    case SDL_SCANCODE_SLASH:
        return 0x35;
    case SDL_SCANCODE_CAPSLOCK:
        return 0x3A;
    case SDL_SCANCODE_F11:
        return 0x57;
    case SDL_SCANCODE_F12:
        return 0x58;
    case SDL_SCANCODE_SCROLLLOCK:
        return 0x46;
    case SDL_SCANCODE_PAUSE:
        return 0x45;
    case SDL_SCANCODE_INSERT:
        return 0x52 | kExt;
    case SDL_SCANCODE_HOME:
        return 0x47 | kExt;
    case SDL_SCANCODE_PAGEUP:
        return 0x49 | kExt;
    case SDL_SCANCODE_DELETE:
        return 0x53 | kExt;
    case SDL_SCANCODE_END:
        return 0x4F | kExt;
    case SDL_SCANCODE_PAGEDOWN:
        return 0x51 | kExt;
    case SDL_SCANCODE_RIGHT:
        return 0x4D | kExt;
    case SDL_SCANCODE_LEFT:
        return 0x4B | kExt;
    case SDL_SCANCODE_DOWN:
        return 0x50 | kExt;
    case SDL_SCANCODE_UP:
        return 0x48 | kExt;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return 0x45 | kExt;
    case SDL_SCANCODE_KP_DIVIDE:
        return 0x35 | kExt;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x37;
    case SDL_SCANCODE_KP_MINUS:
        return 0x4A;
    case SDL_SCANCODE_KP_PLUS:
        return 0x4E;
    case SDL_SCANCODE_KP_ENTER:
        return 0x1C | kExt;
    case SDL_SCANCODE_KP_1:
        return 0x4F;
    case SDL_SCANCODE_KP_2:
        return 0x50;
    case SDL_SCANCODE_KP_3:
        return 0x51;
    case SDL_SCANCODE_KP_4:
        return 0x4B;
    case SDL_SCANCODE_KP_5:
        return 0x4C;
    case SDL_SCANCODE_KP_6:
        return 0x4D;
    case SDL_SCANCODE_KP_7:
        return 0x47;
    case SDL_SCANCODE_KP_8:
        return 0x48;
    case SDL_SCANCODE_KP_9:
        return 0x49;
    case SDL_SCANCODE_KP_0:
        return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
        return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 0x56;
    case SDL_SCANCODE_LCTRL:
        return 0x1D;
    case SDL_SCANCODE_LSHIFT:
        return 0x2A;
    case SDL_SCANCODE_LALT:
        return 0x38;
    case SDL_SCANCODE_RCTRL:
        return 0x1D | kExt;
    case SDL_SCANCODE_RSHIFT:
        return 0x36;
    case SDL_SCANCODE_RALT:
        return 0x38 | kExt;
    default:
        return 0;
    }
}

struct Shown {
    SDL_Window* window = nullptr;
    RECT rect{};
    std::string title;
    bool tagged = false; // its X window carries the window's handle
};

class SdlBackend final : public Backend {
  public:
    ~SdlBackend() override {
        for (auto& [h, s] : shown_) SDL_DestroyWindow(s.window);
        SDL_Quit();
    }
    const char* name() const override { return "sdl"; }

    void pump_events() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    bool ready_to_block() override {
        if (!watcher_) return true; // no window yet: nothing of X to wait for
        // Drawing may have read events into the connection's queue, where
        // the descriptor no longer shows them.
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            return false;
        watcher_->arm(current_thread_id());
        return true;
    }

    void present() override {
        // At 8 bits the windows hold system palette indices: a palette
        // change (an animation, a realisation) changes what they show.
        const std::uint64_t generation = zw::gdi::system_palette_generation();
        const bool palette_moved =
            zw::gdi::screen_settings().bits_per_pixel == 8 && generation != palette_generation_;
        palette_generation_ = generation;
        if (!screen_dirty() && !palette_moved) {
            keep_stacking();
            return;
        }
        clear_screen_dirty();
        // Drawings on the screen are shown over the windows they cover.
        if (screen_drawings_shown()) compose_screen();
        std::set<std::uint32_t> live;
        for (Window* w : desktop()->children) {
            if (!w->visible_flag() || !w->surface || w->destroying ||
                w->thread_id != current_thread_id())
                continue;
            live.insert(w->handle.value);
            show(w);
        }
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (!live.count(it->first)) {
                refocus_ = true; // the X focus may have gone with it
                if (it->second.window) {
                    by_sdl_.erase(SDL_GetWindowID(it->second.window));
                    SDL_DestroyWindow(it->second.window);
                }
                it = shown_.erase(it);
            } else {
                ++it;
            }
        }
        keep_stacking();
    }

  private:
    std::uint64_t palette_generation_ = 0;
    std::unique_ptr<EventWatcher> watcher_;
    // The order last given to the X server, topmost first, and whether the
    // server may have changed it since (a window mapped, exposed, focused).
    std::vector<std::uint32_t> stacked_;
    bool restack_ = false;
    // The active window the X keyboard focus was last seen to, and whether
    // the focus may have moved since (a window made, gone or focused).
    std::uint32_t focused_ = 0;
    bool refocus_ = false;

    // Makes the X stacking of this thread's windows the program's z-order.
    // A window the server maps comes up on top of all others, whatever its
    // place in the program: windows shown together would otherwise stack in
    // reverse, owned windows below their owners.
    void keep_stacking() {
        std::vector<std::uint32_t> order;
        std::vector<SDL_Window*> windows;
        for (Window* w : desktop()->children) {
            auto it = shown_.find(w->handle.value);
            if (it == shown_.end() || !it->second.window) continue;
            order.push_back(w->handle.value);
            windows.push_back(it->second.window);
        }
        if (order != stacked_ || restack_) {
            const bool new_top = !order.empty() && (stacked_.empty() || stacked_.front() != order.front());
            x11::restack(windows, new_top);
            stacked_ = std::move(order);
            restack_ = false;
        }
        keep_focus(windows);
    }

    // The X keyboard focus follows the thread's active window: without a
    // window manager the server gives it to each window mapped and to none
    // once that window goes, and the keys would reach no window of ours.
    void keep_focus(const std::vector<SDL_Window*>& windows) {
        const std::uint32_t active = GetActiveWindow().value;
        if (active == focused_ && !refocus_) return;
        auto it = shown_.find(active);
        if (it == shown_.end() || !it->second.window) return;
        if (!x11::keep_focus(it->second.window, windows)) return;
        focused_ = active;
        refocus_ = false;
    }

    void show(Window* w) {
        RECT r = window_rect_on_screen(w);
        int width = r.right - r.left, height = r.bottom - r.top;
        if (width <= 0 || height <= 0) return;
        Shown& s = shown_[w->handle.value];
        if (!s.window) {
            Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN;
            if (w->ex_style & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
            if (w->ex_style & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR;
            s.window = SDL_CreateWindow("", r.left, r.top, width, height, flags);
            if (!s.window) {
                static bool told = false;
                if (!told) std::fprintf(stderr, "display: a window could not be made (%s)\n", SDL_GetError());
                told = true;
                return;
            }
            by_sdl_[SDL_GetWindowID(s.window)] = w->handle.value;
            s.tagged = false;
            restack_ = true;
            refocus_ = true;
        } else if (!rect_equal(s.rect, r)) {
            SDL_SetWindowPosition(s.window, r.left, r.top);
            SDL_SetWindowSize(s.window, width, height);
        }
        s.rect = r;
        if (s.title != w->text) {
            s.title = w->text;
            SDL_SetWindowTitle(s.window, zw::cp1252_to_utf8(w->text).c_str());
        }
        if ((w->ex_style & WS_EX_LAYERED) && w->layered_set && (w->layered_flags & LWA_ALPHA))
            SDL_SetWindowOpacity(s.window, w->layered_alpha / 255.0f);
        SDL_Surface* target = SDL_GetWindowSurface(s.window);
        if (!target) return;
        if (!s.tagged) {
            // Only now: SDL may make the X window anew for its surface.
            x11::tag(s.window, w->handle.value);
            s.tagged = true;
            if (!watcher_) {
                const int fd = x11::connection_fd(s.window);
                if (fd >= 0) watcher_ = std::make_unique<EventWatcher>(fd);
            }
        }
        const zw::gdi::Surface* shown = w->surface.get();
        std::optional<zw::gdi::Surface> with_drawings;
        if (screen_drawings_shown() || screen_composer_set()) {
            with_drawings.emplace(*w->surface);
            run_screen_composer(*with_drawings, r);
            lay_drawings_over(*with_drawings, r, 0, 0);
            shown = &*with_drawings;
        }
        const zw::gdi::Surface& src = *shown;
        SDL_LockSurface(target);
        int rows = std::min(target->h, src.height());
        int cols = std::min(target->w, src.width());
        for (int y = 0; y < rows; ++y) {
            auto* out = static_cast<std::uint8_t*>(target->pixels) +
                        static_cast<std::size_t>(y) * target->pitch;
            const std::uint8_t* in = src.row(y);
            if (src.bits_per_pixel() == 32) {
                SDL_ConvertPixels(cols, 1, SDL_PIXELFORMAT_XRGB8888, in,
                                  static_cast<int>(src.stride()), target->format->format, out,
                                  target->pitch);
            } else {
                for (int x = 0; x < cols; ++x) {
                    COLORREF c = src.pixel(x, y);
                    Uint32 p = SDL_MapRGB(target->format, GetRValue(c), GetGValue(c), GetBValue(c));
                    std::memcpy(out + x * target->format->BytesPerPixel, &p,
                                target->format->BytesPerPixel);
                }
            }
        }
        SDL_UnlockSurface(target);
        SDL_UpdateWindowSurface(s.window);
    }

    POINT screen_point(Uint32 window_id, int x, int y) {
        auto it = by_sdl_.find(window_id);
        if (it == by_sdl_.end()) return {x, y};
        auto s = shown_.find(it->second);
        if (s == shown_.end()) return {x, y};
        return {s->second.rect.left + x, s->second.rect.top + y};
    }

    void handle(const SDL_Event& e) {
        InputEvent in{};
        switch (e.type) {
        case SDL_MOUSEMOTION:
            in.kind = InputEvent::Kind::MouseMove;
            in.pt = screen_point(e.motion.windowID, e.motion.x, e.motion.y);
            queue_input(in);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown
                                                    : InputEvent::Kind::ButtonUp;
            in.button = e.button.button == SDL_BUTTON_RIGHT    ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : 0;
            in.pt = screen_point(e.button.windowID, e.button.x, e.button.y);
            queue_input(in);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            unsigned scan = pc_scan(e.key.keysym.scancode);
            if (!scan) break;
            in.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            in.scan = scan & 0xFF;
            in.extended = (scan & kExt) != 0;
            in.vk = vk_of_scan(in.scan, in.extended);
            if (in.vk) queue_input(in);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                auto it = by_sdl_.find(e.window.windowID);
                if (it != by_sdl_.end()) PostMessage(HWND(it->second), WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                mark_screen_dirty();
                restack_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                // A window manager may have raised it: the program's order again.
                restack_ = true;
                refocus_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                refocus_ = true;
            }
            break;
        case SDL_QUIT: {
            // Closing the last SDL window: the program's windows hear SC_CLOSE.
            for (auto& [sdl, hwnd] : by_sdl_) PostMessage(HWND(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        default:
            break;
        }
    }

    std::map<std::uint32_t, Shown> shown_;
    std::map<Uint32, std::uint32_t> by_sdl_;
};

} // namespace

std::unique_ptr<Backend> make_sdl_backend() {
    // SDL's own handlers would turn SIGINT and SIGTERM into a quit event,
    // which a program without a shown window never acts on: it could no
    // longer be ended. They keep their usual effect, as without a display.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The windows' stacking and focus are kept through X: SDL must not fall
    // back on another video driver (off-screen, the console's) when the X
    // server does not answer at once, or the windows would show nowhere.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A display server that is slow to answer (a loaded machine) is asked
    // again for a few seconds before the program goes on without windows,
    // and then it says why.
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return std::make_unique<SdlBackend>();
        if (attempt < 5) SDL_Delay(200u << attempt);
    }
    std::fprintf(stderr, "display: no SDL video (%s); the program runs without windows\n", SDL_GetError());
    return nullptr;
}

} // namespace zw::win::display
