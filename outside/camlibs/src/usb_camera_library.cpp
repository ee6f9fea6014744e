// The USB camera library stand-in "DigicamUsb.dll" over the simulated
// camera: connection and state word, the camera's formats, frames at the
// camera's rate (blue-green-red or YUY2 rows, bottom-up), firmware bytes, the focus
// mode and the five picture settings as the camera's controls. Calls other
// than the frame reads are logged. Results from its section of
// "ZWVIDEO.INI":
//   Initialize=1        0: Initialize does not answer 1
//   Firmware=1.31       major.minor; "none": GetFirmwareInfo gives no answer
//   NoHue=0             1: state bit 0x8 (no hue control)
//   ReinitAfterReplug=0 1: after an unplug, state bit 0x40 until Initialize
//   Card=0              1: state bit 0x400 (a memory card is in; see
//                       usb_camera_card.h for the card's own keys)
//   RefuseSettings=0    1: SetVideoSettings answers 0
//   Formats=640x480,768x576,1280x720
//   Withhold=           exports the library lacks
// The head button (bit 0x800) toggles with each press (`zwcamctl button`).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "camera_log.h"
#include "camlib_names.h"
#include "usb_camera_card.h"
#include "digicam_usb.h"
#include "win/profile.h"
#include "zw/module.h"
#include "zw/video_camera.h"
#include "zw/video_color.h"
#include "zw/video_control.h"
#include "zw/video_frames.h"
#include "zw/withheld_exports.h"

namespace du = digicam_usb;
using camlib::log_call;

namespace {

// What the library remembers between calls; picture size, controls and presses come from the
// simulated camera instead.
struct Camera {
    bool connected = false;
    bool unplug_seen = false; // since the last Initialize
    // Starts at a number no real frame is expected to have, so the first frame counts as new,
    // frame 0 included.
    std::uint64_t last_taken = std::numeric_limits<std::uint64_t>::max();
    DWORD focus = du::kFocusAutomatic;
} g_camera;

// Asked anew at each call, so an edited INI file changes the answers without a reload.
int setting(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(camlib::kModuleName, key, fallback,
                                                 zw::video::settings_file_path().c_str()));
}
std::string text_setting(const char* key, const char* fallback) {
    char value[256] = {};
    GetPrivateProfileString(camlib::kModuleName, key, fallback, value, sizeof value,
                            zw::video::settings_file_path().c_str());
    return value;
}

struct Size {
    WORD width, height;
};
// Parses the list of sizes. Malformed, zero or oversized entries are skipped and take no index:
// "640x480,bad,1280x720" gives 1280x720 the index 1.
std::vector<Size> formats() {
    std::vector<Size> list;
    const std::string text = text_setting("Formats", "640x480,768x576,1280x720");
    for (std::size_t at = 0; at < text.size();) {
        // Without a further comma find gives npos, which min turns into the end of the text.
        const std::size_t end = std::min(text.find(',', at), text.size());
        unsigned w = 0, h = 0;
        if (std::sscanf(text.substr(at, end - at).c_str(), "%ux%u", &w, &h) == 2 && w && h &&
            w <= 4096 && h <= 4096)
            list.push_back({static_cast<WORD>(w), static_cast<WORD>(h)});
        // Steps over the comma; after the last entry this lies past the end and stops the loop.
        at = end + 1;
    }
    return list;
}

// Looking has a side effect: an absent camera is remembered until the next Initialize. An unplug
// and replug between two looks therefore goes unnoticed.
bool plugged() {
    const bool now = zw::video::camera_settings().plugged;
    if (!now) g_camera.unplug_seen = true;
    return now;
}
// Only Close and Initialize change the connected flag, so after a replug frames flow again without
// a new Initialize.
bool delivering() {
    return g_camera.connected && plugged();
}

std::uint32_t width() {
    return zw::video::camera_settings().width;
}
std::uint32_t height() {
    return zw::video::camera_settings().height;
}
// Rounds a row up to a multiple of 4 bytes: 641 pixels of 2 bytes need 1282 and take 1284, while
// 640 pixels of 3 bytes stay at 1920.
std::size_t row_bytes(std::uint32_t w, unsigned bytes_per_pixel) {
    return (bytes_per_pixel * w + 3) & ~std::size_t{3};
}

// The camera's frame now as top-down RGB24 of w x h, mirrored on request.
std::vector<std::uint8_t> frame_now(DWORD options, std::uint32_t w, std::uint32_t h) {
    const std::uint64_t n = zw::video::current_frame_number();
    // Marks the frame as taken for IsImageGrabbed, also when no picture comes back below.
    g_camera.last_taken = n;
    auto frame = zw::video::camera_frame(n, w, h);
    // Without a frame a black picture of the full size is used, so the copying loops of the
    // callers still have all their rows.
    std::vector<std::uint8_t> rgb =
        frame ? std::move(frame->rgb) : std::vector<std::uint8_t>(std::size_t{w} * h * 3);
    // Swaps whole pixels from both edges inwards, keeping the colour order within each. At a width
    // of 4, pixels 0 and 3 change places, then 1 and 2; an odd width leaves the middle one alone.
    if (options & du::kOptionMirror)
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t a = 0, b = w - 1; a < b; ++a, --b)
                std::swap_ranges(rgb.begin() + (y * w + a) * 3, rgb.begin() + (y * w + a) * 3 + 3,
                                 rgb.begin() + (y * w + b) * 3);
    return rgb;
}

// Succeeds only if the setting is exactly 1 and the camera is plugged in. A failed call also drops
// an earlier connection.
WORD Initialize(WORD) {
    g_camera.connected = setting("Initialize", 1) == 1 && plugged();
    // Cleared after the plugged() call above, which may itself have just set it.
    g_camera.unplug_seen = false;
    log_call(std::string("Initialize ") + (g_camera.connected ? "1" : "0"));
    return g_camera.connected ? 1 : 0;
}
void Close() {
    g_camera.connected = false;
    log_call("Close");
}
// Reports the plug alone, so it can answer 1 before Initialize or after Close. The word is
// optional.
WORD BoardConnected(WORD* word) {
    if (word) *word = plugged() ? 1 : 0;
    return plugged() ? 1 : 0;
}
DWORD GetState() {
    DWORD state = 0;
    if (delivering()) state |= du::kStateRunning;
    if (setting("NoHue", 0)) state |= du::kStateNoHue;
    // The bit shows only once the camera is back: while it is unplugged plugged() is false, and a
    // successful or failed Initialize clears the memory of the unplug.
    if (g_camera.unplug_seen && plugged() && setting("ReinitAfterReplug", 0))
        state |= du::kStateReinitialise;
    if (setting("Card", 0)) state |= du::kStateCard;
    // An odd number of presses sets the bit, an even number clears it.
    if (zw::video::camera_settings().button_presses % 2) state |= du::kStateFreezeButton;
    return state;
}
// Compares without taking the frame, so it keeps answering 1 until GetImage or GetImageYUV fetches
// one.
WORD IsImageGrabbed() {
    return delivering() && zw::video::current_frame_number() != g_camera.last_taken ? 1 : 0;
}

// Turns the top-down red-green-blue frame into bottom-up blue-green-red rows. The buffer must hold
// GetImageLen bytes; the padding at the end of a row is not written.
WORD GetImage(BYTE* pixels, int, DWORD options) {
    if (!pixels || !delivering()) return 0;
    // Size is read once, so the frame and the loops agree on it even if the camera's format
    // changes meanwhile.
    const std::uint32_t w = width(), h = height();
    const auto rgb = frame_now(options, w, h);
    const std::size_t stride = row_bytes(w, 3);
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* from = rgb.data() + std::size_t{y} * w * 3;
        // The first source row goes last: with 480 rows, row 0 lands at row 479.
        BYTE* to = pixels + (h - 1 - y) * stride;
        for (std::uint32_t x = 0; x < w; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return 1;
}
WORD GetImageYUV(BYTE* pixels, int, DWORD options) {
    if (!pixels || !delivering()) return 0;
    const std::uint32_t w = width(), h = height();
    // Mirroring is done on the RGB frame, before the conversion: YUY2 pairs of pixels share their
    // colour bytes, so swapping bytes afterwards would mix them up.
    const auto yuy2 = zw::video::rgb24_to_yuy2(frame_now(options, w, h), w, h);
    // Two bytes a pixel, so a buffer of GetImageLen bytes, which counts three, is large enough
    // here too.
    const std::size_t stride = row_bytes(w, 2);
    for (std::uint32_t y = 0; y < h; ++y)
        std::memcpy(pixels + (h - 1 - y) * stride, yuy2.data() + std::size_t{y} * w * 2,
                    std::size_t{w} * 2);
    return 1;
}

void ModeAuto() {
    log_call("ModeAuto");
}
void ModeManu() {
    log_call("ModeManu");
}
void SynchroImage() {
    log_call("SynchroImage");
}
int ForceGetImage(int) {
    return 0;
}
int GetBoardId(int, int) {
    return 0;
}
// Counts the row padding: 640x480 gives 1920 * 480 = 921600. Like the row and column counts it is
// 0 while no frames are delivered.
DWORD GetImageLen() {
    return delivering() ? static_cast<DWORD>(row_bytes(width(), 3) * height()) : 0;
}
WORD GetImageRows() {
    return delivering() ? static_cast<WORD>(height()) : 0;
}
WORD GetImageColumns() {
    return delivering() ? static_cast<WORD>(width()) : 0;
}

// Finds the index by comparing the camera's present size with the list. A size not in the list
// answers 0, the same as the first entry.
BYTE GetVideoFormatSel(BYTE* count) {
    const auto list = formats();
    if (count) *count = static_cast<BYTE>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].width == width() && list[i].height == height()) return static_cast<BYTE>(i);
    return 0;
}
void SetVideoFormatSel(BYTE index) {
    log_call("SetVideoFormatSel " + std::to_string(index));
    const auto list = formats();
    // An index past the list is logged but changes nothing. The camera's other format value is
    // passed back as it is, so only the size changes.
    if (index < list.size())
        zw::video::set_format(list[index].width, list[index].height,
                              zw::video::camera_settings().format);
}
void GetVideoFormatInfo(BYTE index, WORD* w, WORD* h) {
    const auto list = formats();
    // Leaves both outputs untouched for an unknown index, so callers should take the count from
    // GetVideoFormatSel first.
    if (index >= list.size()) return;
    if (w) *w = list[index].width;
    if (h) *h = list[index].height;
}

WORD GetFirmwareInfo(BYTE* info) {
    if (!info) return 0;
    unsigned major = 0, minor = 0;
    // Both numbers must parse: "1.31" gives the bytes 1 and 31, while "none" gives no answer and
    // leaves the buffer alone.
    if (std::sscanf(text_setting("Firmware", "1.31").c_str(), "%u.%u", &major, &minor) != 2)
        return 0;
    const BYTE bytes[8] = {
        static_cast<BYTE>(major), static_cast<BYTE>(minor), 1, 2, 3, 0x4A, 0x07, 0};
    // Writes 8 bytes, so the caller's buffer must have room for them.
    std::memcpy(info, bytes, sizeof bytes);
    return 1;
}

void GetAutofocus(DWORD* mode) {
    if (mode) *mode = g_camera.focus;
}
// The mode is stored and logged without a check, and GetAutofocus hands back the same value.
void SetAutofocus(DWORD mode) {
    g_camera.focus = mode;
    log_call("SetAutofocus " + std::to_string(mode));
}

// The picture settings as bytes: brightness and hue signed, contrast and
// saturations in percent.
WORD GetVideoSettings(BYTE* brightness, BYTE* contrast, BYTE* saturation_u, BYTE* saturation_v,
                      BYTE* hue, int defaults) {
    // A nonzero last argument asks for the default values instead of the camera's present ones.
    const zw::video::PictureControls c =
        defaults ? zw::video::PictureControls{} : zw::video::camera_settings().controls;
    // Clamps before narrowing, so an out-of-range value sticks at the limit instead of wrapping. A
    // brightness of -5 leaves as byte 251. Null outputs are skipped.
    auto put = [](BYTE* p, int v, int lo, int hi) {
        if (p) *p = static_cast<BYTE>(std::clamp(v, lo, hi));
    };
    put(brightness, c.brightness, -128, 127);
    put(contrast, c.contrast, 0, 255);
    put(saturation_u, c.saturation_u, 0, 255);
    put(saturation_v, c.saturation_v, 0, 255);
    put(hue, c.hue, -128, 127);
    return 1;
}
WORD SetVideoSettings(BYTE brightness, BYTE contrast, BYTE saturation_u, BYTE saturation_v,
                      BYTE hue) {
    char line[96];
    // Logs the raw bytes, so a brightness of -5 appears as 251 in the log.
    std::snprintf(line, sizeof line, "SetVideoSettings %d %d %d %d %d", brightness, contrast,
                  saturation_u, saturation_v, hue);
    log_call(line);
    // Refusal comes after the logging and before the camera is touched, so a test sees the attempt
    // while the controls stay as they were.
    if (setting("RefuseSettings", 0)) return 0;
    // The signed casts undo the narrowing in GetVideoSettings: byte 251 becomes -5 again.
    zw::video::set_controls({static_cast<signed char>(brightness), contrast, saturation_u,
                             saturation_v, static_cast<signed char>(hue)});
    return 1;
}

// Gives each load a fresh, unconnected camera, and applies the withheld exports before the caller
// can look any up. Detach needs no cleanup, as no window or timer is held.
BOOL WINAPI UsbCameraLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_camera = Camera{};
        zw::video::withhold_configured_exports(instance, camlib::kModuleName);
    }
    return TRUE;
}

} // namespace

// Maps the exported names to the functions; the memory card calls go straight to camlib::card. The
// casts drop the signatures, so the compiler does not notice when a function no longer matches
// what callers expect.
ZW_MODULE_EXPORTS({0, "TKDIGICAM_USB_Initialize", (void*)&Initialize},
                  {0, "TKDIGICAM_USB_Close", (void*)&Close},
                  {0, "TKDIGICAM_USB_BoardConnected", (void*)&BoardConnected},
                  {0, "TKDIGICAM_USB_GetImage", (void*)&GetImage},
                  {0, "TKDIGICAM_USB_GetImageYUV", (void*)&GetImageYUV},
                  {0, "TKDIGICAM_USB_IsImageGrabbed", (void*)&IsImageGrabbed},
                  {0, "TKDIGICAM_USB_ModeAuto", (void*)&ModeAuto},
                  {0, "TKDIGICAM_USB_ModeManu", (void*)&ModeManu},
                  {0, "TKDIGICAM_USB_ForceGetImage", (void*)&ForceGetImage},
                  {0, "TKDIGICAM_USB_GetImageLen", (void*)&GetImageLen},
                  {0, "TKDIGICAM_USB_GetImageRows", (void*)&GetImageRows},
                  {0, "TKDIGICAM_USB_GetImageColumns", (void*)&GetImageColumns},
                  {0, "TKDIGICAM_USB_GetState", (void*)&GetState},
                  {0, "TKDIGICAM_USB_GetBoard_ID", (void*)&GetBoardId},
                  {0, "TKDIGICAM_USB_SynchroImage", (void*)&SynchroImage},
                  {0, "TKDIGICAM_USB_GetVideoFormatSel", (void*)&GetVideoFormatSel},
                  {0, "TKDIGICAM_USB_SetVideoFormatSel", (void*)&SetVideoFormatSel},
                  {0, "TKDIGICAM_USB_GetVideoFormatInfo", (void*)&GetVideoFormatInfo},
                  {0, "TKDIGICAM_USB_GetFirmwareInfo", (void*)&GetFirmwareInfo},
                  {0, "TKDIGICAM_USB_GetAutofocus", (void*)&GetAutofocus},
                  {0, "TKDIGICAM_USB_SetAutofocus", (void*)&SetAutofocus},
                  {0, "TKDIGICAM_USB_GetVideoSettings", (void*)&GetVideoSettings},
                  {0, "TKDIGICAM_USB_SetVideoSettings", (void*)&SetVideoSettings},
                  {0, "TKDIGICAM_USB_GetImageFile", (void*)&camlib::card::GetImageFile},
                  {0, "TKDIGICAM_USB_SetCompactFlashDrive", (void*)&camlib::card::SetCompactFlashDrive},
                  {0, "TKDIGICAM_USB_GetArrayOfCompactFlashFile",
                   (void*)&camlib::card::GetArrayOfCompactFlashFile},
                  {0, "TKDIGICAM_USB_CopyFile_TO_CompactFlash", (void*)&camlib::card::CopyFileToCompactFlash},
                  {0, "TKDIGICAM_USB_CopyFile_FROM_CompactFlash",
                   (void*)&camlib::card::CopyFileFromCompactFlash},
                  {0, "TKDIGICAM_USB_EraseCompactFlash", (void*)&camlib::card::EraseCompactFlash},
                  {0, "TKDIGICAM_USB_GetCompactFlashInfo", (void*)&camlib::card::GetCompactFlashInfo},
                  {0, "TKDIGICAM_USB_CompactFlashChangeFileAttributes",
                   (void*)&camlib::card::CompactFlashChangeFileAttributes}, )
ZW_MODULE_ENTRY(UsbCameraLibraryMain)
