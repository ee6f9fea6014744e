// The USB camera back-end fed by a camera library that answers from the
// input: frame sizes and lengths, state words, image-ready answers and
// firmware bytes, over ticks of the video window's timer. The camera writes
// as many bytes as it claims to (GetImageLen); the frame is handed out
// into a buffer exactly as large as the header the back-end reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "usb_backend.h"
#include "usb_camera_calls.h"
#include "win/user.h"

namespace {

namespace usb = camcapture::usb;

using camfuzz::g_data;
using camfuzz::g_size;
using camfuzz::next;

WORD Initialize(WORD) {
    return next<std::uint8_t>() & 1;
}
void Nothing() {}
WORD BoardConnected(WORD*) {
    return next<std::uint8_t>() % 3 ? 1 : 0;
}
WORD Ready() {
    return next<std::uint8_t>() & 1;
}
DWORD State() {
    return next<DWORD>();
}
WORD Rows() {
    return next<WORD>();
}
WORD Columns() {
    return next<WORD>();
}
DWORD Len() {
    return next<DWORD>();
}
DWORD g_claimed = 0;
DWORD ClaimedLen() {
    g_claimed = Len();
    return g_claimed;
}
WORD Image(BYTE* pixels, int, DWORD) {
    std::memset(pixels, 0x5A, g_claimed);
    return 1;
}
WORD Firmware(BYTE* info) {
    for (int i = 0; i < 8; ++i) info[i] = next<BYTE>();
    return next<std::uint8_t>() & 1;
}

} // namespace

// A Windows folder of its own, with an empty system folder: the back-end
// finds no DrawDib module and draws with GDI, whatever another run left
// installed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char root[] = "/tmp/zw-usb-fuzz-XXXXXX";
    if (mkdtemp(root)) setenv("ZENLA_ROOT", root, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    camfuzz::start(data, size);
    usb::UsbFunctionTable table{};
    auto set = [&](usb::UsbCall call, auto* f) {
        table[static_cast<std::size_t>(call)] = reinterpret_cast<void*>(f);
    };
    set(usb::UsbCall::Initialize, &Initialize);
    set(usb::UsbCall::Close, &Nothing);
    set(usb::UsbCall::BoardConnected, &BoardConnected);
    set(usb::UsbCall::GetImage, &Image);
    if (size && (data[0] & 1)) set(usb::UsbCall::GetImageYUV, &Image);
    set(usb::UsbCall::IsImageGrabbed, &Ready);
    set(usb::UsbCall::ModeAuto, &Nothing);
    set(usb::UsbCall::ModeManu, &Nothing);
    set(usb::UsbCall::SynchroImage, &Nothing);
    set(usb::UsbCall::GetImageLen, &ClaimedLen);
    set(usb::UsbCall::GetImageRows, &Rows);
    set(usb::UsbCall::GetImageColumns, &Columns);
    set(usb::UsbCall::GetState, &State);
    set(usb::UsbCall::GetFirmwareInfo, &Firmware);
    usb::UseUsbFunctions(table);

    HWND parent =
        CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    usb::OpenUsbCamera(parent);
    usb::RunUsbVideo();
    usb::SetUsbButtonTarget(parent, WM_USER, 2258, 0);
    char text[64];
    usb::FormatUsbFirmwareText(text, sizeof text);
    while (g_size) {
        usb::UsbFrameTick();
        BITMAPINFOHEADER header{};
        usb::GetUsbFrameHeader(&header);
        std::vector<BYTE> out(header.biSizeImage);
        usb::CopyUsbFrameRgb(out.data());
    }
    usb::CloseUsbCamera();
    DestroyWindow(parent);
    return 0;
}
