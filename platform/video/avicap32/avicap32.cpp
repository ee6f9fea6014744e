// "avicap32.dll": capture windows over the simulated camera's drivers.
#include <cstring>

#include "capture_window.h"
#include "zw/module.h"
#include "zw/video_camera.h"
#include "zw/withheld_exports.h"

namespace {

// Registers the capture window class when the DLL is loaded and offers two calls to programs: one
// creates a window of that class, the other describes a driver of the simulated camera. The handle
// saved at attach links them, since the class is registered under it and looked up with it.
HINSTANCE g_module;

BOOL WINAPI AviCapMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // The dialogs load their templates from this module, so they need its handle too.
        avicap::set_module(instance);
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = avicap::CaptureWindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = avicap::kClassName;
        RegisterClass(&wc);
        zw::video::withhold_configured_exports(instance, "avicap32.dll");
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterClass(avicap::kClassName, instance);
    }
    return TRUE;
}

}  // namespace

HWND capCreateCaptureWindowA(LPCSTR window_name, DWORD style, int x, int y, int width, int height, HWND parent,
                             int id) {
    return CreateWindowEx(0, avicap::kClassName, window_name ? window_name : "", style, x, y, width, height, parent,
                          (HMENU)(UINT_PTR)id, g_module, nullptr);
}

BOOL capGetDriverDescriptionA(UINT index, LPSTR name, int name_size, LPSTR version, int version_size) {
    if (index >= zw::video::kDriverCount) return FALSE;
    const auto& d = zw::video::camera_settings().drivers[index];
    if (!d.present) return FALSE;
    // Cuts the text to fit and always ends it with a zero: "Camera" with a size of 4 becomes
    // "Cam". A null buffer or a size of 0 or less is skipped, so a caller may ask for just one of
    // the texts.
    auto copy = [](const std::string& text, LPSTR out, int size) {
        if (!out || size <= 0) return;
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    };
    copy(d.name, name, name_size);
    copy(d.version, version, version_size);
    return TRUE;
}

ZW_MODULE_EXPORTS(
    {0, "capCreateCaptureWindowA", (void*)&capCreateCaptureWindowA},
    {0, "capGetDriverDescriptionA", (void*)&capGetDriverDescriptionA},
)
ZW_MODULE_ENTRY(AviCapMain)
