// An X server of a test's own (Xvfb, which picks a free display itself and
// says its number once ready) for the workstation in real windows (SDL
// backend): X input through xdotool, and what the server says of the
// program's windows (the X stacking and the keyboard focus), matched to the
// program's windows by their "_ZENLA_HWND" property.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell_e2e {

class XScreen {
  public:
    // "1280x1024x24"
    explicit XScreen(const std::string& screen);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // Whether Xvfb and xdotool are installed (else the case is skipped).
    static bool tools_present();
    bool ready() const { return !display_.empty(); }
    // ":N"
    const std::string& display() const { return display_; }

    // xdotool run against this server; its exit code (0: done).
    int xdotool(const std::string& arguments) const;
    // A left click at a point of the screen, through the server.
    void click(int x, int y) const;
    // Keys pressed and released through the server ("Escape", "alt+u").
    void key(const std::string& keys) const;
    void type(const std::string& text) const;

    // The program window the server's keyboard focus is on (the focus
    // window or its nearest ancestor that names one); 0 when none.
    std::uint32_t focused_window() const;
    // The program windows the server shows (viewable), topmost first.
    std::vector<std::uint32_t> stacking() const;
    // The X title ("_NET_WM_NAME", UTF-8) of the shown window that stands
    // for the program window `handle`; nullopt when the server shows none.
    std::optional<std::string> title(std::uint32_t handle) const;
    // Whether xdotool finds a viewable window whose name matches `pattern`
    // (a regular expression).
    bool shown_named(const std::string& pattern) const;
    // The whole screen written as a binary PPM picture.
    bool screenshot(const std::string& ppm_file) const;

    // What the server shows in a rectangle of the screen: RGB, rows top
    // first; empty when it cannot be read.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgb;
    };
    Pixels grab(int left, int top, int width, int height) const;

  private:
    pid_t xvfb_ = -1;
    std::string display_;
};

} // namespace shell_e2e
