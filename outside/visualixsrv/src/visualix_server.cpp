/*
 * Answers text commands sent to a hidden window, playing the part of a sensor card's server.
 * WindowProc passes each text to Run, which logs it, has Command carry it out and logs the answer;
 * texts with the control prefix branch off to Simulate. An exposure there fills the single waiting
 * image, which SendImage later hands to the client's window. An exposure needs an installed
 * handler and an activated sensor first.
 */
#include "visualixsrv/visualix_server.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "simcontrol/server_window.h"
#include "simcontrol/sim_control.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/wow_handles.h"
#include "zwsensorsim/radiograph.h"

namespace visualixsrv {
namespace {

constexpr int kPitchUm = 20;

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A missing argument reads as 0, so a short command is still accepted. Arguments are hexadecimal:
// "10" means 16.
unsigned long hex(const std::vector<std::string>& w, std::size_t i) {
    return i < w.size() ? std::strtoul(w[i].c_str(), nullptr, 16) : 0;
}

// The window procedure is static and finds its object through this pointer, so a process can serve
// only one server at a time.
VisualixServer* g_server = nullptr;

} // namespace

// The defaults in ServerSettings double as the fallbacks, so a key absent from the file leaves its
// field as it was.
ServerSettings ReadServerSettings() {
    ServerSettings s;
    s.version = static_cast<int>(GetPrivateProfileInt("Sim", "Version", s.version, kSettingsFile));
    s.width = static_cast<int>(GetPrivateProfileInt("Sim", "Width", s.width, kSettingsFile));
    s.height = static_cast<int>(GetPrivateProfileInt("Sim", "Height", s.height, kSettingsFile));
    char file[260] = {};
    GetPrivateProfileString("Sim", "LogFile", "", file, sizeof file, kSettingsFile);
    s.log_file = file;
    return s;
}

std::unique_ptr<VisualixServer> VisualixServer::Create(HINSTANCE instance, ServerSettings settings,
                                                       bool quit_on_close) {
    std::unique_ptr<VisualixServer> server(new VisualixServer);
    server->settings_ = std::move(settings);
    server->quit_on_close_ = quit_on_close;
    // Set before the window is made, because the window procedure can already be called during
    // creation.
    g_server = server.get();
    server->window_ = simcontrol::CreateServerWindow(instance, kServerClass, &VisualixServer::WindowProc);
    if (!server->window_) {
        g_server = nullptr;
        return nullptr;
    }
    return server;
}

// WM_DESTROY clears window_, so a window that was closed earlier is not destroyed again. The
// pointer is cleared last, since destroying the window still runs WindowProc with it.
VisualixServer::~VisualixServer() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (g_server == this) g_server = nullptr;
}

void VisualixServer::Log(const std::string& line) {
    log_.push_back(line);
    simcontrol::AppendLogLine(settings_.log_file, line);
}

// The command is logged before it runs, so lines logged while it is carried out stand between its
// "> " and "< " lines.
LRESULT VisualixServer::Run(const std::string& text) {
    Log("> " + text);
    const LRESULT answer = Command(text);
    Log("< " + std::to_string(static_cast<long>(answer)));
    return answer;
}

// Returns 0 and keeps the image when the target is no window, so the client can ask again. The
// 16-bit handle is widened first, as the window calls need the 32-bit one.
LRESULT VisualixServer::SendImage(unsigned window16) {
    if (image_.empty()) return 0;
    HWND target = HWND(WOWHandle32(static_cast<WORD>(window16), WOW_TYPE_HWND));
    if (!IsWindow(target)) return 0;
    // The image leaves the waiting slot before the send, so a command arriving from the receiver
    // meanwhile finds none waiting. SendMessage returns only after the receiver is done, so the
    // local buffer outlives its use.
    std::vector<std::uint8_t> image = std::move(image_);
    image_.clear();
    COPYDATASTRUCT data{};
    data.dwData = kImageCopyTag;
    data.cbData = static_cast<DWORD>(image.size());
    data.lpData = image.data();
    SendMessage(target, WM_COPYDATA, WPARAM(static_cast<std::uint32_t>(window_.value)),
                reinterpret_cast<LPARAM>(&data));
    return 1;
}

// Handles the words of a control text; 0 means refused. A failed image load leaves an earlier
// waiting image in place, while a successful exposure replaces it.
LRESULT VisualixServer::Simulate(const std::vector<std::string>& w) {
    if (w.empty()) return 0;
    if (w[0] == "expose") {
        if (!handler_.installed || !active_) return 0;
        if (w.size() == 3 && w[1] == "--image") {
            std::string error;
            auto dib = zwsensorsim::ImageFromFile(w[2], kPitchUm, error);
            if (!dib) {
                Log("! " + error);
                return 0;
            }
            image_ = std::move(*dib);
        } else if (w.size() == 1) {
            image_ = zwsensorsim::SyntheticRadiograph(settings_.width, settings_.height, kPitchUm);
        } else {
            return 0;
        }
        return 1;
    }
    if (w[0] == "version" && w.size() == 2) {
        settings_.version = std::atoi(w[1].c_str());
        return 1;
    }
    if (w[0] == "quit") {
        // Posted rather than sent, so this command is answered and logged before the window
        // closes.
        PostMessage(window_, WM_CLOSE, 0, 0);
        return 1;
    }
    return 0;
}

// An unknown or empty command answers 0. Names are matched exactly, including case.
LRESULT VisualixServer::Command(const std::string& text) {
    if (const auto control = simcontrol::ControlWords(text)) return Simulate(*control);
    const std::vector<std::string> w = words_of(text);
    if (w.empty()) return 0;
    const std::string& c = w[0];
    if (c == "GETGVGVERSION") return settings_.version;
    if (c == "INSTALLHANDLER") {
        handler_ = {static_cast<unsigned>(hex(w, 1)), int(hex(w, 2)), int(hex(w, 3)), int(hex(w, 4)),
                    int(hex(w, 5)), true};
        return 1;
    }
    if (c == "GVGACTIVATE") return active_ = true;
    if (c == "GVGINHIBIT") {
        active_ = false;
        return 1;
    }
    // An image held while the sensor is inhibited is hidden, not dropped: it is reported again
    // after the next GVGACTIVATE.
    if (c == "ISGVGIMAGEGRABBED") return active_ && !image_.empty() ? 1 : 0;
    if (c == "GETGVGDIBITMAP") return SendImage(static_cast<unsigned>(hex(w, 1)));
    if (c == "REMOVEHANDLER") {
        handler_ = {};
        active_ = false;
        return 1;
    }
    if (c == "VISUALIXCLOSE") return 1;
    return 0;
}

LRESULT CALLBACK VisualixServer::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    VisualixServer* self = g_server;
    switch (message) {
    case WM_SETTEXT:
        if (!self) return 0;
        // The result of Run becomes the message result, which is how the sender gets its answer.
        return self->Run(lparam ? reinterpret_cast<const char*>(lparam) : "");
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (!self) return 0;
        std::string all;
        for (const auto& l : self->log_) all += l + "\r\n";
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(all.size());
        return simcontrol::AnswerGetText(all, wparam, lparam);
    }
    case WM_CLOSE:
        if (self) self->Log("WM_CLOSE");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // The window_ test leaves out a window that Create has not yet stored. Clearing the handle
        // keeps the destructor from using it, and the quit message is posted only for a server
        // that asked for it.
        if (self && self->window_ == window) {
            self->window_ = HWND{};
            if (self->quit_on_close_) PostQuitMessage(0);
        }
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace visualixsrv
