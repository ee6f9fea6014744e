/*
 * Simulates a plate scanner behind a window: texts set on it are commands, the message result is
 * the answer and a longer reply waits as the window text. WindowProc hands each text to Run, which
 * logs it and passes it to Command; control texts branch off to Simulate and act as the operator
 * or the hardware. A host initialises first, giving folder and notification window, then asks for
 * a readout, after which a simulated plate writes the image and posts an event. State changes go
 * mostly through SetState, which a stuck scanner ignores.
 */
#include "dsi16svr/digora_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "simcontrol/server_window.h"
#include "simcontrol/sim_control.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/wow_handles.h"
#include "zw/paths.h"
#include "zwsensorsim/radiograph.h"

namespace dsi16svr {
namespace {

// The window procedure finds its object through this pointer, so one server at a time can be
// served.
DigoraServer* g_server = nullptr;

// Keeps empty fields, so "a||b" gives three parts and field positions stay fixed. An empty text
// gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// A missing field counts as 0, as does one that is not hexadecimal.
unsigned long hex(const std::vector<std::string>& w, std::size_t i) {
    return i < w.size() ? std::strtoul(w[i].c_str(), nullptr, 16) : 0;
}

bool busy(int state) {
    return state == 2 || (state >= 8 && state <= 12);
}

// A packed bitmap as a bitmap file.
std::vector<std::uint8_t> as_file(const std::vector<std::uint8_t>& dib) {
    // The 14 header bytes start as zero, so the reserved fields need no writing. The pixel offset,
    // 14 + 40 + 1024 = 1078, holds only for bitmaps with a 40-byte header and a full 256-colour
    // palette.
    std::vector<std::uint8_t> file(14);
    file[0] = 'B';
    file[1] = 'M';
    const std::uint32_t size = static_cast<std::uint32_t>(14 + dib.size());
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::memcpy(file.data() + 2, &size, 4);
    std::memcpy(file.data() + 10, &offset, 4);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

} // namespace

ServerSettings ReadServerSettings() {
    ServerSettings s;
    // The defaults in ServerSettings serve as fallbacks for keys that are not set.
    s.width = static_cast<int>(GetPrivateProfileInt("Sim", "Width", s.width, kSettingsFile));
    s.height = static_cast<int>(GetPrivateProfileInt("Sim", "Height", s.height, kSettingsFile));
    s.run_polls = static_cast<int>(GetPrivateProfileInt("Sim", "RunPolls", s.run_polls, kSettingsFile));
    char file[260] = {};
    GetPrivateProfileString("Sim", "LogFile", "", file, sizeof file, kSettingsFile);
    s.log_file = file;
    return s;
}

std::string StateText(int state) {
    switch (state) {
    case 0: return "Scanner non initialis\xE9";
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // final "e" would become part of it. The texts are single-byte characters, not UTF-8.
    case 1: return "Calibration termin\xE9" "e";
    case 2: return "Annulation en cours";
    case 4: return "Setup termin\xE9";
    case 5: return "Pr\xEAt pour la lecture";
    case 8: return "Ins\xE9rer la plaque";
    case 9: return "Lecture de la plaque";
    case 10: return "Effacement de la plaque";
    case 11: return "Calibration en cours";
    case 12: return "Setup en cours";
    default: return "Etat " + std::to_string(state);
    }
}

std::unique_ptr<DigoraServer> DigoraServer::Create(HINSTANCE instance, ServerSettings settings,
                                                   bool quit_on_close) {
    std::unique_ptr<DigoraServer> server(new DigoraServer);
    server->settings_ = std::move(settings);
    server->quit_on_close_ = quit_on_close;
    // Set before the window exists so that messages sent during its creation already find the
    // object; cleared again if creation fails.
    g_server = server.get();
    server->window_ = simcontrol::CreateServerWindow(instance, kServerClass, &DigoraServer::WindowProc);
    if (!server->window_) {
        g_server = nullptr;
        return nullptr;
    }
    return server;
}

DigoraServer::~DigoraServer() {
    // The window goes first, while g_server still points here, so that WM_DESTROY can clear
    // window_.
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (g_server == this) g_server = nullptr;
}

void DigoraServer::Log(const std::string& line) {
    log_.push_back(line);
    simcontrol::AppendLogLine(settings_.log_file, line);
}

// The event number travels in wParam. Nothing is posted until dsdInitialize has supplied a window
// and a message, and posting means the server does not wait for the host to handle it.
void DigoraServer::Post(int event) {
    HWND target = HWND(WOWHandle32(static_cast<WORD>(notify16_), WOW_TYPE_HWND));
    if (target && notify_message_) PostMessage(target, notify_message_, static_cast<WPARAM>(event), 0);
}

void DigoraServer::SetState(int state) {
    if (!stuck_) state_ = state;
}

LRESULT DigoraServer::Run(const std::string& text) {
    Log("> " + text);
    const LRESULT answer = Command(text);
    Log("< " + std::to_string(static_cast<long>(answer)));
    return answer;
}

// Takes a plate only in state 8. Options are parsed completely before anything is written, so an
// unknown or incomplete one refuses the plate and leaves the state unchanged.
LRESULT DigoraServer::Plate(const std::vector<std::string>& w) {
    if (state_ != 8 || folder_.empty()) return 0;
    std::string image;
    unsigned low = 0x20, high = 0xE0;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "--image" && i + 1 < w.size()) {
            image = w[++i];
        } else if (w[i] == "--window" && i + 2 < w.size()) {
            // Given in decimal but reported to the host in hexadecimal: "--window 32 224" is
            // replied as 20 and e0, which is also the default.
            low = static_cast<unsigned>(std::strtoul(w[i + 1].c_str(), nullptr, 10));
            high = static_cast<unsigned>(std::strtoul(w[i + 2].c_str(), nullptr, 10));
            i += 2;
        } else {
            return 0;
        }
    }
    std::vector<std::uint8_t> bytes;
    if (image.empty()) {
        bytes = as_file(zwsensorsim::SyntheticRadiograph(settings_.width, settings_.height, 40));
    } else {
        const auto path = zw::to_linux_path(image);
        std::ifstream in(path ? *path : std::filesystem::path(image), std::ios::binary);
        if (!in) return 0;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The names are joined without a separator, so the folder from dsdInitialize has to end with
    // one.
    const auto target = zw::to_linux_path(folder_ + kImageFile);
    if (!target) return 0;
    std::ofstream out(*target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 0;
    // Closed before the event is posted, because the host may open the image as soon as it hears
    // of it.
    out.close();
    low_ = low;
    high_ = high;
    image_ready_ = true;
    SetState(5);
    Post(1);
    return 1;
}

LRESULT DigoraServer::Simulate(const std::vector<std::string>& w) {
    if (w.empty()) return 0;
    if (w[0] == "plate") return Plate(w);
    // Arms one error. Without a command word it hits the next command of any kind except the
    // status request; code 0 disarms it.
    if (w[0] == "error" && (w.size() == 2 || w.size() == 3)) {
        forced_error_ = std::atoi(w[1].c_str());
        forced_command_ = w.size() == 3 ? w[2] : "";
        return 1;
    }
    if ((w[0] == "state" || w[0] == "stick") && w.size() == 2) {
        // Writes state_ directly, so it works on a stuck scanner too. "state" leaves the scanner
        // free, "stick" holds it in the new state.
        stuck_ = false;
        state_ = std::atoi(w[1].c_str());
        stuck_ = w[0] == "stick";
        return 1;
    }
    if (w[0] == "unstick") {
        stuck_ = false;
        return 1;
    }
    if (w[0] == "event" && w.size() == 2) {
        Post(std::atoi(w[1].c_str()));
        return 1;
    }
    if (w[0] == "quit") {
        // Posted rather than sent, so the caller gets its answer before the window is destroyed.
        PostMessage(window_, WM_CLOSE, 0, 0);
        return 1;
    }
    return 0;
}

LRESULT DigoraServer::Command(const std::string& text) {
    // Control texts come first and thus never use up a forced error.
    if (const auto control = simcontrol::ControlWords(text)) return Simulate(*control);
    const std::string word = text.substr(0, text.find_first_of("| "));
    // Status requests are exempt, or a polling host would consume the error before the command it
    // is meant for. The failed command has no effect, and the previous reply stays in place.
    if (forced_error_ && word != "dsdGetScannerStatus" && (forced_command_.empty() || forced_command_ == word)) {
        const int code = forced_error_;
        forced_error_ = 0;
        return code;
    }
    if (word == "dsdInitialize") {
        const auto f = split(text, '|');
        folder_ = f.size() > 1 ? f[1] : "";
        // Both numbers are hexadecimal: "dsdInitialize|C:\X\|1A2|400|0" gives handle 418 and
        // message 1024.
        notify16_ = static_cast<unsigned>(hex(f, 2));
        notify_message_ = static_cast<UINT>(hex(f, 3));
        image_ready_ = false;
        SetState(5);
        return 0;
    }
    if (word == "dsdGetScannerStatus") {
        if (state_ == 11 || state_ == 12) {
            // With run_polls 3 the first three requests still report the running state; the fourth
            // ends it, posts the event and already replies with the final state. A stuck scanner
            // counts down but stays.
            if (polls_left_ > 0) {
                --polls_left_;
            } else if (!stuck_) {
                const bool calibration = state_ == 11;
                state_ = calibration ? 1 : 4;
                Post(calibration ? 2 : 3);
            }
        }
        char reply[256];
        // The state is written in hexadecimal, so 11 appears as "b".
        std::snprintf(reply, sizeof reply, "S|0|%x|0|0|DSD|Digora|%s", state_, StateText(state_).c_str());
        reply_ = reply;
        return 1;
    }
    if (word == "dsdSetReadyForReadout") {
        if (state_ != 5) return 6;
        const auto f = split(text, '|');
        // Field 6 is the host's own text, kept to be returned with the image.
        readout_ = f.size() > 6 ? f[6] : "";
        SetState(8);
        return 0;
    }
    if (word == "dsdGetImageWithGrayParms") {
        if (!image_ready_) return 0;
        // Each plate can be fetched once; a second request answers 0 until another plate is read.
        image_ready_ = false;
        char reply[256];
        std::snprintf(reply, sizeof reply, "I|1|2|3|4|%s|%x|%x|0|0", readout_.empty() ? "plaque" : readout_.c_str(),
                      low_, high_);
        reply_ = reply;
        return 1;
    }
    if (word == "dsdSetReadyForCalibration" || word == "dsdSetup") {
        // The finished states 1 and 4 are accepted as well, so a run can follow another without a
        // new dsdInitialize.
        if (state_ != 5 && state_ != 1 && state_ != 4) return 6;
        SetState(word == "dsdSetup" ? 12 : 11);
        polls_left_ = settings_.run_polls;
        return 0;
    }
    if (word == "dsdCancel") {
        // Answers 0 in either case; idle and finished states are left alone.
        if (busy(state_)) SetState(5);
        return 0;
    }
    if (word == "dsdTerminate") {
        SetState(0);
        return 0;
    }
    // Only acknowledges; the window closes on the WM_CLOSE that follows.
    if (word == "XrayClose") return 1;
    return 0;
}

LRESULT CALLBACK DigoraServer::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DigoraServer* self = g_server;
    switch (message) {
    case WM_SETTEXT:
        // The text is not passed to DefWindowProc: it is a command, and the window text read back
        // is the reply.
        if (!self) return 0;
        return self->Run(lparam ? reinterpret_cast<const char*>(lparam) : "");
    case WM_GETTEXT: return self ? simcontrol::AnswerGetText(self->reply_, wparam, lparam) : 0;
    case WM_GETTEXTLENGTH: return self ? static_cast<LRESULT>(self->reply_.size()) : 0;
    case WM_CLOSE:
        if (self) self->Log("WM_CLOSE");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (self && self->window_ == window) {
            // Clearing the handle keeps the destructor from destroying the window again. The quit
            // message ends the message loop only for a server created with quit_on_close, so one
            // embedded in another program does not stop it.
            self->window_ = HWND{};
            if (self->quit_on_close_) PostQuitMessage(0);
        }
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace dsi16svr
