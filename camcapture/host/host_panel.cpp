/*
 * Builds a child window of command buttons and turns their clicks into calls of the camera
 * library's numbered entry points. A command reaches PanelProc, which finds the panel through a
 * pointer shared by the file and hands the control id to on_command; from there take writes images
 * to BMP files and give reads one back. poll_pedal is a second way into the same live state,
 * driven by the main window's timer. create must run first, because it stores the folder and the
 * library pointer the commands use. Images cross the library boundary as global memory blocks,
 * which two helpers copy to and from byte vectors.
 */
#include "host_panel.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "packed_dib.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/gdi.h"
#include "win/user.h"
#include "zw/bmp_file.h"
#include "zw/paths.h"

namespace camhost {
namespace {

constexpr const char* kPanelClass = "ZwCamPanel";
// PanelProc is static and gets no object, so it finds the panel here. create overwrites the
// pointer, so one panel at a time receives commands.
HostPanel* g_panel = nullptr;

// One row of the button table. The id comes back in WM_COMMAND, so it must match a case in
// on_command for a click to do anything there.
struct ButtonSpec {
    int id;
    const char* caption;
    DWORD style;
    bool enabled;
    int x, y, width;
};
// Mirror and flip share the top row, which the camera library splits
// between them; the other buttons lie below.
constexpr ButtonSpec kButtons[] = {
    {101, "Mirror", BS_PUSHBUTTON, false, 0, 2, 200},    {109, "Flip", BS_PUSHBUTTON, false, 200, 2, 200},
    {102, "Live", BS_AUTOCHECKBOX, true, 4, 30, 60},     {125, "Buttons", BS_AUTOCHECKBOX, true, 68, 30, 60},
    {103, "Take", BS_PUSHBUTTON, true, 132, 30, 64},     {104, "Take raw", BS_PUSHBUTTON, true, 198, 30, 64},
    {105, "Give", BS_PUSHBUTTON, true, 264, 30, 64},     {106, "Give raw", BS_PUSHBUTTON, true, 330, 30, 64},
};

// Gives an empty vector both when the path cannot be mapped and when the file cannot be opened;
// the caller cannot tell these from an empty file.
std::vector<std::uint8_t> read_file(const std::string& windows_path) {
    auto path = zw::to_linux_path(windows_path);
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces an existing file. When the path cannot be mapped nothing is written, and the caller is
// not told.
void write_file(const std::string& windows_path, const std::vector<std::uint8_t>& bytes) {
    if (auto path = zw::to_linux_path(windows_path))
        std::ofstream(*path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
}

// Copies the block and leaves it with the caller, who still has to free it. GlobalSize may exceed
// the size once asked for, so the copy can carry extra bytes at its end.
std::vector<std::uint8_t> bytes_of(HGLOBAL block) {
    std::vector<std::uint8_t> out(GlobalSize(block));
    if (const void* p = GlobalLock(block)) {
        std::memcpy(out.data(), p, out.size());
        GlobalUnlock(block);
    }
    return out;
}

// The new block belongs to the caller; null when the allocation fails.
HGLOBAL block_of(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (b) {
        std::memcpy(GlobalLock(b), bytes.data(), bytes.size());
        GlobalUnlock(b);
    }
    return b;
}

}  // namespace

void register_host_class(const char* name, WNDPROC procedure, HINSTANCE instance) {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour given as a class brush is its index plus one.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void HostPanel::create(HWND parent, HINSTANCE instance, std::string folder, VideoLibrary* library) {
    folder_ = std::move(folder);
    library_ = library;
    // Set before the window is created, so that PanelProc can already reach the panel when the
    // first messages come.
    g_panel = this;
    register_host_class(kPanelClass, PanelProc, instance);
    // The size holds the whole button table: the rightmost button ends at 330 + 64 = 394 and the
    // lower row at 30 + 24 = 54.
    window_ = CreateWindowEx(0, kPanelClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 58, parent, nullptr, instance, nullptr);
    // The workstation's buttons are the control library's.
    const char* button_class = GetModuleHandle("uikit32.dll") ? "Bouton" : "Button";
    for (const ButtonSpec& b : kButtons) {
        // For a child window the menu argument carries the control id, which PanelProc later reads
        // from the low word of wparam.
        HWND button = CreateWindowEx(0, button_class, b.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style, b.x, b.y,
                                     b.width, 24, window_, (HMENU)(UINT_PTR)b.id, instance, nullptr);
        EnableWindow(button, b.enabled);
    }
}

void HostPanel::poll_pedal(VideoLibrary& library) {
    if (!library.F6()) return;
    // The state flips on each poll that F6 answers with nonzero, and F10 then gets the new state;
    // a zero answer leaves both alone.
    live_ = !live_;
    const int answer = library.F10(live_ ? 1 : 0);
    // The library's answers to the poll, for whoever watches the host.
    if (auto path = zw::to_linux_path(path_of("camhost.log")))
        std::ofstream(*path, std::ios::app) << "F10 " << (live_ ? 1 : 0) << " -> " << answer << '\n';
}

std::string HostPanel::path_of(const char* name) const { return folder_ + "\\" + name; }

void HostPanel::take(bool raw) {
    if (raw) {
        WORD width = 0, height = 0;
        HGLOBAL buffer = library_->F7(0, &width, &height);
        if (!buffer) return;
        // Raw rows, top row first and red, green, blue, become a 24-bit BMP.
        auto bytes = bytes_of(buffer);
        // The host frees the block F7 returned; from here on only the copied bytes are used.
        GlobalFree(buffer);
        // The negative height marks the rows as top-down, so they keep the order in which F7
        // delivers them.
        const auto h = packed_dib::make_header(width, -static_cast<int>(height), 24);
        const std::size_t stride = packed_dib::row_stride(width, 24);
        std::vector<std::uint8_t> dib(sizeof h + stride * height);
        std::memcpy(dib.data(), &h, sizeof h);
        for (std::size_t i = 0; i + 2 < stride * height && i + 2 < bytes.size(); i += 3) {
            if (i % stride + 2 >= std::size_t{width} * 3) continue;
            dib[sizeof h + i] = bytes[i + 2], dib[sizeof h + i + 1] = bytes[i + 1], dib[sizeof h + i + 2] = bytes[i];
        }
        write_file(path_of("raw.bmp"), zw::gdi::bmp::write_bmp(dib));
        return;
    }
    HGLOBAL image = library_->F11();
    if (!image) return;
    // F11's block already is a packed image, header first, so it goes to the BMP writer without a
    // change of rows or colours.
    write_file(path_of("still.bmp"), zw::gdi::bmp::write_bmp(bytes_of(image)));
    GlobalFree(image);
}

void HostPanel::give(bool raw) {
    auto r = zw::gdi::bmp::read_bmp(read_file(path_of("in.bmp")));
    if (!r.ok()) {
        MessageBox(window_, ("in.bmp: " + r.error).c_str(), "camhost", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!raw) {
        HGLOBAL image = block_of(r.dib);
        // The block is freed here only when F12 refuses it; after a success it is left to the
        // library, and freeing it here as well would release it twice.
        if (image && !library_->F12(image)) GlobalFree(image);
        return;
    }
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(r.dib.data());
    // The loop below reads three bytes per pixel, so an image of another depth is dropped without
    // a message.
    if (h->biBitCount != 24) return;
    const int width = h->biWidth, height = static_cast<int>(packed_dib::abs_height(*h));
    const std::size_t stride = packed_dib::row_stride(width, 24);
    std::vector<std::uint8_t> rows(stride * height);
    const std::uint8_t* bits = packed_dib::bits(h);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first. With 480 rows, output row 0 then
        // comes from stored row 479; with a negative height the rows are taken in stored order.
        const std::uint8_t* src = bits + (h->biHeight > 0 ? height - 1 - y : y) * stride;
        for (int x = 0; x < width; ++x) {
            // BMP pixels are stored blue, green, red; the raw format wants red first, so the outer
            // two bytes change places.
            rows[y * stride + 3 * x] = src[3 * x + 2];
            rows[y * stride + 3 * x + 1] = src[3 * x + 1];
            rows[y * stride + 3 * x + 2] = src[3 * x];
        }
    }
    HGLOBAL buffer = block_of(rows);
    library_->F13(buffer, static_cast<WORD>(width), static_cast<WORD>(height));
    // Unlike the block given to F12, this one stays the host's and is freed whatever F13 answers.
    GlobalFree(buffer);
}

void HostPanel::on_command(int id) {
    switch (id) {
    case 102:
        // An auto check box has already changed when its command arrives, so its state is the
        // wanted one and replaces whatever poll_pedal left in live_.
        live_ = IsDlgButtonChecked(window_, 102) == BST_CHECKED;
        library_->F10(live_ ? 1 : 0);
        break;
    case 101:
    case 109:
        // Mirror and flip belong to the camera window.
        if (HWND dialog = library_->F18()) SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
        break;
    case 103: take(false); break;
    case 104: take(true); break;
    case 105: give(false); break;
    case 106: give(true); break;
    }
}

LRESULT CALLBACK HostPanel::PanelProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && g_panel) {
        g_panel->on_command(LOWORD(wparam));
        return 0;
    }
    if (message == WM_CLOSE) return 0;  // closed with the main window
    return DefWindowProc(w, message, wparam, lparam);
}

}  // namespace camhost
