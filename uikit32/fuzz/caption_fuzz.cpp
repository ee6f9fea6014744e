// Captions as other modules' dialog templates carry them ("BB:" faces,
// "BMP:" and "ICO:" parts, module names and entries) on a BOUTON and a
// STATIQUE: created, asked for every picture, painted, then stripped; and
// the tooltip text they carry.
// The first byte chooses the styles and the module that creates them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "caption_resources.h"
#include "tooltip_text.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/module.h"

namespace {

HWND board() {
    static HWND parent = [] {
        zw::attach_linked_modules();
        return CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 120, nullptr,
                              nullptr, GetModuleHandle(nullptr), nullptr);
    }();
    return parent;
}

void exercise(HWND control, const std::string& caption) {
    for (int index = 0; index < 4; ++index)
        if (HBITMAP b = uikit32::LoadCaptionBitmaps(control, index, FALSE)) DeleteObject(b);
    uikit32::LoadCaptionIcon(control, FALSE);
    UpdateWindow(control);
    SetWindowText(control, caption.c_str());
    uikit32::LoadCaptionBitmaps(control, 0, TRUE);
    uikit32::LoadCaptionIcon(control, TRUE);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 600) return 0;
    HWND parent = board();
    const std::uint8_t choice = data[0];
    HINSTANCE creator = (choice & 0x80) ? GetModuleHandle("uikit32.dll") : GetModuleHandle(nullptr);
    std::string caption(reinterpret_cast<const char*>(data + 1), size - 1);
    std::replace(caption.begin(), caption.end(), '\0', ' ');

    // Button types 0-4 and 9, with or without the picture-and-text and
    // transparent styles; statics of every kind with a picture style.
    static constexpr LONG kButtonTypes[] = {0, 1, 2, 3, 4, 9, 9 | 0x2000, 3 | 0x1000};
    LONG button_style = kButtonTypes[choice & 7] | ((choice & 8) ? 0x80 : 0) | 0x0A00;
    LONG static_style = ((choice & 0x30) << 2) | ((choice & 0x40) ? 0x0C00 : 0x0100) | 0x05;
    HWND button = CreateWindowEx(0, "BOUTON", caption.c_str(), WS_CHILD | WS_VISIBLE | button_style,
                                 4, 4, 100, 40, parent, HMENU(1u), creator, nullptr);
    HWND statique =
        CreateWindowEx(0, "STATIQUE", caption.c_str(), WS_CHILD | WS_VISIBLE | static_style, 110, 4,
                       100, 40, parent, HMENU(2u), creator, nullptr);
    for (HWND control : {button, statique}) {
        if (!control) continue;
        exercise(control, caption);
        DestroyWindow(control);
    }
    // The tooltip the caption carries, in both interfaces.
    for (bool japanese : {false, true})
        if (auto tooltip = uikit32::TooltipText(caption, japanese))
            if (tooltip->size() > caption.size()) __builtin_trap();
    return 0;
}
