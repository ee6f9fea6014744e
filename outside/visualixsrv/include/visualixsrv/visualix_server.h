// The Visualix card's server "visualixlink.exe" and its simulator. Its
// window ("visualixlinkThunkClass") takes blank-separated commands as window
// texts; the answer is the message result:
//
//   GETGVGVERSION                 the card's version (Version, default 320)
//   INSTALLHANDLER w t i m p a b c  keeps the sensor window (16-bit handle),
//                                 integration time, irq, membase and portbase;
//                                 the three addresses are another process's
//                                 and are ignored; 1
//   GVGACTIVATE / GVGINHIBIT      the sensor armed / inhibited; 1
//   ISGVGIMAGEGRABBED             1 while an exposure waits and the sensor is
//                                 not inhibited, else 0
//   GETGVGDIBITMAP w              sends the waiting image, the whole packed
//                                 bitmap, to window w by WM_COPYDATA (dwData
//                                 13330) before answering 1; 0 without one
//   REMOVEHANDLER w               forgets the handler; 1
//   VISUALIXCLOSE                 1 (WM_CLOSE follows)
//
// Texts "sim ..." come from outside (a test, "visualixlink.exe VERB ..."):
//   sim expose [--image FILE]     an exposure (the synthetic radiograph or an
//                                 8-bit .bmp); refused while inhibited or not
//                                 activated since the handler was installed
//   sim version N                 the version reported from now on
//   sim quit                      closes the server
// Every text is logged; WM_GETTEXT reads the log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/types.h"

namespace visualixsrv {

inline constexpr char kServerClass[] = "visualixlinkThunkClass";
inline constexpr char kSettingsFile[] = "VISUALIXSIM.INI";
inline constexpr ULONG_PTR kImageCopyTag = 13330;

// Settings: [Sim] of "VISUALIXSIM.INI" in the Windows folder.
struct ServerSettings {
    int version = 320;
    int width = 480, height = 640;
    std::string log_file; // every log line is appended here too
};
ServerSettings ReadServerSettings();

struct Handler {
    unsigned window16 = 0;
    int integration_time = 0, irq = 0, membase = 0, portbase = 0;
    bool installed = false;
};

class VisualixServer {
  public:
    // The server window, hidden; null when it cannot be made.
    static std::unique_ptr<VisualixServer> Create(HINSTANCE instance, ServerSettings settings,
                                                  bool quit_on_close = false);
    ~VisualixServer();
    VisualixServer(const VisualixServer&) = delete;
    VisualixServer& operator=(const VisualixServer&) = delete;

    HWND window() const { return window_; }
    const std::vector<std::string>& log() const { return log_; }
    const Handler& handler() const { return handler_; }
    bool active() const { return active_; }
    bool image_waiting() const { return !image_.empty(); }
    // A text as the window receives it (a command or "sim ...").
    LRESULT Run(const std::string& text);

  private:
    VisualixServer() = default;
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Command(const std::string& text);
    LRESULT Simulate(const std::vector<std::string>& words);
    LRESULT SendImage(unsigned window16);
    void Log(const std::string& line);

    HWND window_{};
    bool quit_on_close_ = false;
    ServerSettings settings_;
    Handler handler_;
    bool active_ = false;
    std::vector<std::uint8_t> image_;
    std::vector<std::string> log_;
};

} // namespace visualixsrv
