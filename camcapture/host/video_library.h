// The camera library bound by ordinal, as the workstation binds it.
#pragma once

#include <string>

#include "video_driver.h"
#include "win/types.h"

namespace camhost {

class VideoLibrary {
  public:
    bool load(const std::string& path);
    bool probe(HWND owner);
    // F4, then the panel into property 100 and the dialog shown (F9).
    bool open_dialog(HWND parent, HWND panel);
    void close_dialog();
    void release();

    video_driver::PollPedalProc F6 = nullptr;
    video_driver::ExportRawProc F7 = nullptr;
    video_driver::SetLiveProc F10 = nullptr;
    video_driver::ExportPackedProc F11 = nullptr;
    video_driver::TakeStillProc F12 = nullptr;
    video_driver::ImportRawProc F13 = nullptr;
    video_driver::CaptureDialogProc F18 = nullptr;

  private:
    HMODULE module_{};
    video_driver::ProbeProc F2 = nullptr;
    video_driver::ReleaseProc F3 = nullptr;
    video_driver::CreateDialogProc F4 = nullptr;
    video_driver::DestroyDialogProc F5 = nullptr;
    video_driver::ShowDialogProc F9 = nullptr;
};

}  // namespace camhost
