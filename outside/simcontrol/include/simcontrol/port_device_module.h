#pragma once
// The body of a simulated device library of the port access (PORTS.INI):
// the model answers the port reads and writes, and a hidden window of the
// device's class takes the control texts of its control program
// ("sim ...") and gives the model's log as its text.
//
// A device library names its model and class once:
//
//     struct Card {
//         static constexpr char kWindowClass[] = "ThdCardModel";
//         static thdcard::CardModel& model();
//     };
//     using Module = simcontrol::PortDeviceModule<Card>;
//     ZW_MODULE_EXPORTS({0, "PortRead", (void*)&Module::PortRead},
//                       {0, "PortWrite", (void*)&Module::PortWrite}, )
//     ZW_MODULE_ENTRY(Module::Main)
#include <string>

#include "simcontrol/sim_control.h"
#include "win/user.h"
#include "zw/module.h"

namespace simcontrol {

template <class Device>
class PortDeviceModule {
  public:
    static DWORD PortRead(DWORD offset, DWORD width) {
        ensure_window();
        return Device::model().read(offset, static_cast<int>(width));
    }

    static void PortWrite(DWORD offset, DWORD width, DWORD value) {
        ensure_window();
        Device::model().write(offset, static_cast<int>(width), value);
    }

    static BOOL Main(HINSTANCE instance, DWORD reason, LPVOID) {
        if (reason == DLL_PROCESS_ATTACH) instance_ = instance;
        if (reason == DLL_PROCESS_DETACH && window_) {
            DestroyWindow(window_);
            window_ = HWND();
        }
        return TRUE;
    }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
        case WM_SETTEXT: {
            auto words = ControlWords(reinterpret_cast<const char*>(lparam));
            return words && Device::model().control(*words) ? 1 : 0;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(Device::model().log().size());
        case WM_GETTEXT:
            return AnswerGetText(Device::model().log(), wparam, lparam);
        default:
            return DefWindowProc(window, message, wparam, lparam);
        }
    }

    // The control window, made at the first port access, on the thread that
    // drives the device (the workstation's, whose loop serves it).
    static void ensure_window() {
        if (window_) return;
        WNDCLASS wc{};
        wc.lpfnWndProc = &WindowProc;
        wc.hInstance = instance_;
        wc.lpszClassName = Device::kWindowClass;
        RegisterClass(&wc);
        window_ = CreateWindow(Device::kWindowClass, "", 0, 0, 0, 0, 0, HWND(), HMENU(), instance_, nullptr);
    }

    static inline HINSTANCE instance_{};
    static inline HWND window_{};
};

} // namespace simcontrol
