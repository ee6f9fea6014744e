// The Digora scanner's server "Dsi16Svr.exe" and its simulator. Its window
// ("DigoraSvrClass") takes "|"-separated commands as window texts; the
// answer is the message result and the text replies are left in its window
// text (WM_GETTEXT):
//
//   dsdInitialize|folder|window|message|flags   0: ready (state 5); events go
//                        to the window (16-bit handle) as that message; plates
//                        are written as "digora.bmp" in the folder
//   dsdGetScannerStatus  1; reply "S|0|state|0|0|DSD|Digora|<state text>"
//   dsdSetReadyForReadout|b|p|p|p|p|text   0 in state 5 (then 8, waiting
//                        for a plate), else 6
//   dsdGetImageWithGrayParms   1 after a plate; reply
//                        "I|p|p|p|p|text|low|high|0|0"; else 0
//   dsdSetReadyForCalibration 1 b / dsdSetup   0 in state 5 (then 11 / 12,
//                        ending after RunPolls status requests in state 1 / 4
//                        with event 2 / 3), else 6
//   dsdCancel            a busy state (2, 8..12) back to 5, unless stuck; 0
//   dsdTerminate         state 0; 0
//   XrayClose            1 (WM_CLOSE follows)
//
// Texts "sim ..." come from outside (a test, "Dsi16Svr.exe VERB ..."):
//   sim plate [--image FILE] [--window LOW HIGH]   a plate read while one is
//                        awaited (state 8): the file (copied as it is) or the
//                        synthetic radiograph becomes "digora.bmp", the grey
//                        window is kept for the reply, event 1 is posted
//   sim error CODE [COMMAND]   the next command (of that word) answers CODE
//   sim state N / sim stick N / sim unstick   sets the state; a stuck state
//                        stays until unstuck
//   sim event N          posts event N
//   sim quit             closes the server
// Every text is logged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/types.h"

namespace dsi16svr {

inline constexpr char kServerClass[] = "DigoraSvrClass";
inline constexpr char kSettingsFile[] = "DIGORASIM.INI";
inline constexpr char kImageFile[] = "digora.bmp";

struct ServerSettings {
    int width = 300, height = 400;
    int run_polls = 3;    // status requests a calibration or set-up lasts
    std::string log_file; // every log line is appended here too
};
ServerSettings ReadServerSettings();

// The text shown for a scanner state.
std::string StateText(int state);

class DigoraServer {
  public:
    static std::unique_ptr<DigoraServer> Create(HINSTANCE instance, ServerSettings settings,
                                                bool quit_on_close = false);
    ~DigoraServer();
    DigoraServer(const DigoraServer&) = delete;
    DigoraServer& operator=(const DigoraServer&) = delete;

    HWND window() const { return window_; }
    const std::vector<std::string>& log() const { return log_; }
    int state() const { return state_; }
    const std::string& reply() const { return reply_; }
    const std::string& folder() const { return folder_; }
    LRESULT Run(const std::string& text);

  private:
    DigoraServer() = default;
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Command(const std::string& text);
    LRESULT Simulate(const std::vector<std::string>& words);
    LRESULT Plate(const std::vector<std::string>& words);
    void Post(int event);
    void SetState(int state);
    void Log(const std::string& line);

    HWND window_{};
    bool quit_on_close_ = false;
    ServerSettings settings_;
    int state_ = 0;
    bool stuck_ = false;
    int polls_left_ = 0;
    std::string folder_;
    unsigned notify16_ = 0;
    UINT notify_message_ = 0;
    bool image_ready_ = false;
    unsigned low_ = 0, high_ = 255;
    std::string readout_;
    int forced_error_ = 0;
    std::string forced_command_;
    std::string reply_;
    std::vector<std::string> log_;
};

} // namespace dsi16svr
