// The video command panel: the workstation's buttons for the camera, and
// the window that receives the commands the capture dialog passes on.
#pragma once

#include <string>

#include "video_library.h"
#include "win/types.h"

namespace camhost {

// Registers a plain window class of this program (arrow cursor, dialog face).
void register_host_class(const char* name, WNDPROC procedure, HINSTANCE instance);

class HostPanel {
  public:
    void create(HWND parent, HINSTANCE instance, std::string folder, VideoLibrary* library);
    HWND window() const { return window_; }
    // The main window's 300 ms tick: a pedal or head-button toggle switches
    // between live and frozen.
    void poll_pedal(VideoLibrary& library);

  private:
    static LRESULT CALLBACK PanelProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
    void on_command(int id);
    void take(bool raw);
    void give(bool raw);
    std::string path_of(const char* name) const;

    HWND window_{};
    std::string folder_;
    VideoLibrary* library_ = nullptr;
    bool live_ = false;
};

}  // namespace camhost
