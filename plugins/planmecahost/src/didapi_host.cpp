/*
 * Loads DIDAPI.DLL at run time, binds its entry points into a private table and turns what the
 * library delivers into 8-bit grey DIBs. Calls to the library go through guarded(), so an unbound
 * entry gives an error result instead of a jump to null. LoadDidapi must succeed first;
 * PrepareDidapiImage then selects the device and starts grabbing, GrabDidapiImage fetches and
 * converts the image, and StopGrabbing ends the round. The library handle, use count, exposure
 * bytes and last image are shared through Host(), which owns that image.
 */
#include "didapi_host.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grey_conversions.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/system_info.h"
#include "win/user.h"

namespace planmecahost {

namespace {

using namespace didapi;

// No folder is given, so the Windows profile functions look for it in the Windows directory.
constexpr char kSettings[] = "ZWDIDAPI.INI";
constexpr char kDimaxisKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Dimaxis.exe";

struct Entries {
    InitializeProc initialize{};
    InquireDevicesProc inquire_devices{};
    SelectDeviceProc select_device{};
    InquireImageProc inquire_image{};
    InitGrabbingProc init_grabbing{};
    FinishGrabbingProc finish_grabbing{};
    GetDeviceStatusProc get_device_status{};
    GetImageProc get_image{};
    GetSetParamsProc get_set_params{};
    PatientSelectedProc patient_selected{};
    ExitProc exit{};
    GetReadyRequestProc get_ready_request{};
    SaveImageProc save_image{};
};
// The pointers lead into the loaded library and are valid only while Host().library is;
// free_library clears both together.
Entries g_entries;

// A missing pointer, before loading, after unloading or for the optional entry, comes back as
// kOsError, so callers handle it like any failure of the library itself.
template <class Proc, class... Args>
Result guarded(Proc proc, Args... args) {
    return proc ? proc(args...) : kOsError;
}

// Each name starts with a space because Diagnostic appends it straight to the formatted text.
// Codes without a case, 11 among them, add nothing.
const char* result_name(int result) {
    switch (result) {
    case 2: return " DIDAPI_DEV_NOT_PRESENT";
    case 3: return " DIDAPI_NOT_INITIALIZED";
    case 4: return " DIDAPI_OS_ERROR";
    case 5: return " DIDAPI_GRAB_TIMEOUT";
    case 6: return " DIDAPI_TRANSFER_ERROR";
    case 7:
    case 8: return " DIDAPI_GRAB_NOT_READY";
    case 9: return " DIDAPI_GRAB_DONE";
    case 10: return " DIDAPI_BAD_PARAM_INDEX";
    case 12: return " DIDAPI_BAD_PARAM_OPERATION";
    case 13: return " DIDAPI_ROI_OUT_OF_BOUNDS";
    case 14: return " DIDAPI_DEV_NOT_CALIBRATED";
    case 15: return " DIDAPI_CALIB_FAILURE";
    case 16: return " DIDAPI_FILE_NOT_OPENED";
    case 17: return " DIDAPI_FILE_WRITE_FAILURE";
    case 18: return " DIDAPI_HW_NOT_PRESENT";
    case 19: return " DIDAPI_BAD_MODE";
    case 20: return " DIDAPI_BAD_PROG";
    case 100: return " DIDAPI_BAD_PARAM_VALUE";
    default: return "";
    }
}

template <class Proc>
bool bind(Proc& proc, const char* name) {
    proc = reinterpret_cast<Proc>(GetProcAddress(Host().library, name));
    return proc != nullptr;
}

// The order of kEntryNames must match these indexes, since a pointer bound to the wrong name would
// be called with the wrong arguments. &= does not short-circuit, so a missing entry does not stop
// the later ones from being bound.
bool bind_all() {
    auto& e = g_entries;
    bool all = bind(e.initialize, kEntryNames[0]);
    all &= bind(e.inquire_devices, kEntryNames[1]);
    all &= bind(e.select_device, kEntryNames[2]);
    all &= bind(e.inquire_image, kEntryNames[3]);
    all &= bind(e.init_grabbing, kEntryNames[4]);
    all &= bind(e.finish_grabbing, kEntryNames[5]);
    all &= bind(e.get_device_status, kEntryNames[6]);
    all &= bind(e.get_image, kEntryNames[7]);
    all &= bind(e.get_set_params, kEntryNames[8]);
    all &= bind(e.patient_selected, kEntryNames[9]);
    all &= bind(e.exit, kEntryNames[10]);
    all &= bind(e.get_ready_request, kEntryNames[11]);
    bind(e.save_image, kEntryNames[12]); // optional
    return all;
}

// The table is emptied with the library, because its pointers would otherwise lead into unmapped
// code.
void free_library() {
    auto& h = Host();
    if (h.library) FreeLibrary(h.library);
    h.library = HMODULE{};
    g_entries = {};
}

// The library of Planmeca's imaging program's folder ("Path" + "\program\"),
// when that is registered and fits the 256-character buffer.
HMODULE load_from_dimaxis_folder() {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDimaxisKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return HMODULE{};
    char path[256] = "";
    DWORD size = sizeof path;
    const LONG read = RegQueryValueEx(key, "Path", nullptr, nullptr, reinterpret_cast<LPBYTE>(path), &size);
    RegCloseKey(key);
    constexpr char kTail[] = "\\program\\";
    // A value that leaves no room for the tail is not used.
    if (read != ERROR_SUCCESS || std::strlen(path) + sizeof kTail > sizeof path) return HMODULE{};
    std::strcat(path, kTail);
    // LoadLibrary gets a bare file name, so the current directory is moved to the program folder
    // for the load and put back whether or not the load worked. If the move fails, the null handle
    // makes LoadDidapi try the ordinary search.
    char previous[260] = "";
    GetCurrentDirectory(sizeof previous, previous);
    HMODULE library{};
    if (SetCurrentDirectory(path)) {
        library = LoadLibrary("DIDAPI.DLL");
        SetCurrentDirectory(previous);
    }
    return library;
}

// Fills only the fields of the chosen kind: resolution and program for intra-oral, flip_vertical
// for panoramic. The others keep their earlier values.
void read_settings(bool intra_oral, DidapiDeviceState& d) {
    const char* section = intra_oral ? "INTRAORAL" : "PANO";
    d.calibration = static_cast<std::int16_t>(GetPrivateProfileInt(section, "ApplCalibration", 1, kSettings));
    d.equalize = static_cast<int>(GetPrivateProfileInt(section, "Equalize", 1, kSettings));
    if (intra_oral) {
        int r = static_cast<int>(GetPrivateProfileInt(section, "Resolution", 1, kSettings));
        // A resolution outside 1 to 3 counts as 1, which keeps program within 0 to 2.
        // PrepareDidapiImage adds 2 to it, so Resolution=3 ends up as 4 in the parameter block.
        if (r < 1 || r > 3) r = 1;
        d.resolution = r;
        d.program = static_cast<std::int16_t>(r - 1);
    } else {
        d.flip_vertical = static_cast<int>(GetPrivateProfileInt(section, "FlipVertical", 0, kSettings));
    }
}

// Lowest byte first, whatever the alignment of p; bits above the given byte count are dropped. The
// width 2880 (0x0B40) in two bytes becomes 40 0B.
void put_le(std::uint8_t* p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

HostState& Host() {
    static HostState state;
    return state;
}

// The format must take exactly one int. The formatted part is cut at 255 characters; the result
// name is added after that and is not cut.
void Diagnostic(const char* format, int result) {
    char text[256];
    std::snprintf(text, sizeof text, format, result);
    std::string line = text;
    line += result_name(result);
    OutputDebugString(line.c_str());
}

// Returns 1 when the library is ready, 0 when the window, the library or a required entry is
// missing, and -1 when the library refuses to initialize. Only a return of 1 raises the count, so
// only that one needs a matching UnloadDidapi.
int LoadDidapi(HWND host) {
    auto& h = Host();
    if (h.count > 0) {
        ++h.count;
        return 1;
    }
    g_entries = {};
    if (!IsWindow(host)) return 0;
    if (!h.library) h.library = load_from_dimaxis_folder();
    if (!h.library) h.library = LoadLibrary("didapi.dll");
    if (!h.library) {
        OutputDebugString("\nError Loading DIDAPI.DLL!");
        return 0;
    }
    if (!bind_all()) {
        free_library();
        return 0;
    }
    std::int32_t value = 0;
    const Result r = guarded(g_entries.initialize, &value);
    if (r != kOk) {
        char text[128];
        std::snprintf(text, sizeof text, "Failed to initialize DIDAPI. Error code: %d", r);
        MessageBox(HWND{}, text, "", MB_OK | MB_ICONERROR);
        OutputDebugString("\nError Init DIDAPI");
        // Kept loaded, every later open would load it once more: free it.
        free_library();
        return -1;
    }
    // The outcome is not checked: loading succeeds even without an intra-oral device, and
    // PrepareDidapiImage selects again for each image.
    SelectDidapiDevice(kKindIntraOral);
    h.count = 1;
    return 1;
}

// Only the call that brings the count to zero shuts the library down; calls beyond that do
// nothing. Deselecting the patient and exit must come before free_library, which clears the
// pointers they are called through.
void UnloadDidapi() {
    auto& h = Host();
    if (h.count <= 0) return;
    if (--h.count > 0) return;
    h.intra.armed = false;
    guarded(g_entries.patient_selected, 0);
    guarded(g_entries.exit);
    free_library();
}

// Walks the device indexes from 0 until one has the wanted kind or the inquiry fails, which marks
// the end of the list. Without a match, -1 goes to select_device and its result decides.
bool SelectDidapiDevice(std::int16_t kind) {
    int chosen = -1;
    for (int index = 0;; ++index) {
        char description[kDescriptionSize] = "";
        std::int16_t found = 0;
        std::int32_t a = 0, b = 0, c = 0, d = 0;
        if (guarded(g_entries.inquire_devices, index, description, &found, &a, &b, &c, &d) != kOk) break;
        if (found == kind) {
            chosen = index;
            break;
        }
    }
    const Result r = guarded(g_entries.select_device, chosen);
    if (r != kOk) {
        Diagnostic("DIDAPI_select_device() failed, error code %d", r);
        return false;
    }
    guarded(g_entries.patient_selected, 1);
    return true;
}

// Packs the values by hand at fixed offsets, so no struct padding gets in. The words are widened
// to 32 bits before the multiplication: 70 becomes 70000, which 16 bits could not hold, and is
// stored as 70 11 01 00.
std::array<std::uint8_t, kExposureDataSize> ExposureBytes(const ParamBlock& block, int width) {
    std::array<std::uint8_t, kExposureDataSize> out{};
    out[0] = 'M';
    out[1] = ' ';
    put_le(&out[2], static_cast<std::uint32_t>(std::int32_t{block.words[3]} * 1000), 4);
    put_le(&out[6], static_cast<std::uint32_t>(std::int32_t{block.words[4]} * 1000), 4);
    put_le(&out[10], static_cast<std::uint32_t>(std::int32_t{block.words[5]}), 4);
    put_le(&out[14], 1, 4);
    put_le(&out[18], 1, 2);
    put_le(&out[20], 0, 2);
    put_le(&out[22], static_cast<std::uint32_t>(width), 2);
    return out;
}

// Settings are read first because calibration and program go into the calls below. Returns 1 only
// when both the image inquiry and the start of grabbing succeed.
int PrepareDidapiImage(bool intra_oral, DidapiDeviceState& d) {
    auto& h = Host();
    // Cleared up front so that a failed preparation does not leave the previous panoramic's data
    // behind.
    if (!intra_oral) h.exposure.fill(0);
    read_settings(intra_oral, d);
    SelectDidapiDevice(intra_oral ? kKindIntraOral : kKindPanoramic);
    ParamBlock block{};
    block.words[0] = kParamWords;
    for (int i = 1; i < kParamWords; ++i) block.words[i] = kParamUnset;
    // The block is read, changed in one word and written back, so the other parameters keep the
    // library's values. If the read fails, nothing is written and preparation goes on.
    if (guarded(g_entries.get_set_params, kParamRead, &block) == kOk) {
        block.words[1] = static_cast<std::int16_t>(intra_oral ? d.program + 2 : 4);
        guarded(g_entries.get_set_params, kParamWrite, &block);
    }
    std::int16_t depth = 12, extra = 0;
    Result r = guarded(g_entries.inquire_image, -1, -1, int{d.calibration}, &d.width, &d.height,
                       &d.pixel_width, &d.pixel_height, &depth, &extra);
    if (r != kOk) {
        Diagnostic("DIDAPI_inquire_image() Error %d", r);
        return 0;
    }
    r = guarded(g_entries.init_grabbing, int{d.calibration});
    if (r != kOk) {
        Diagnostic("DIDAPI_init_grabbing() Error %d", r);
        return 0;
    }
    if (!intra_oral) h.exposure = ExposureBytes(block, d.width);
    return 1;
}

// Clearing the handle makes a second call harmless; the block would otherwise be freed twice.
void FreeHeldImage() {
    auto& h = Host();
    if (h.held) GlobalFree(h.held);
    h.held = HGLOBAL{};
}

// g_entries is private to this file, so code elsewhere reaches these entries through the Call
// functions.
Result CallGetDeviceStatus(std::int16_t* status) {
    return guarded(g_entries.get_device_status, status);
}
Result CallInitGrabbing(int calibration) {
    return guarded(g_entries.init_grabbing, calibration);
}
Result CallFinishGrabbing() {
    return guarded(g_entries.finish_grabbing);
}
Result CallGetImage(void* destination, int bits, int step, int first, int width, int height) {
    return guarded(g_entries.get_image, destination, bits, step, first, 0, width, height);
}

// Asks again for as long as the library answers kFinishAgain. The held image is freed too, so a
// handle from GrabDidapiImage must not be used afterwards.
void StopGrabbing(DidapiDeviceState& d) {
    while (CallFinishGrabbing() == kFinishAgain) {
    }
    d.armed = false;
    FreeHeldImage();
}

namespace {

// A new 8-bit block holding the image a quarter turn clockwise: header and
// palette copied, width and height swapped, the pixels written by `fill`
// (source rows, destination rows, old width and height, both strides).
// Only a block that holds the rows its header announces is turned.
template <class Fill>
HGLOBAL turned_copy(HGLOBAL dib, Fill fill) {
    const auto* old = static_cast<const std::uint8_t*>(GlobalLock(dib));
    if (!old) return HGLOBAL{};
    BITMAPINFOHEADER h;
    std::memcpy(&h, old, sizeof h);
    const int ow = h.biWidth, oh = h.biHeight;
    const std::size_t ostride = PaddedRow(ow), nstride = PaddedRow(oh);
    // 1064 is the 40-byte header plus 256 palette entries of 4 bytes. The test is "less than"
    // because GlobalSize may report more than was asked for.
    if (ow <= 0 || oh <= 0 || GlobalSize(dib) < 1064 + ostride * std::size_t(oh)) {
        GlobalUnlock(dib);
        return HGLOBAL{};
    }
    // Every byte is written by `fill` (the row padding too): no zero fill.
    HGLOBAL turned = GlobalAlloc(GMEM_MOVEABLE, 1064 + nstride * std::size_t(ow));
    auto* out = turned ? static_cast<std::uint8_t*>(GlobalLock(turned)) : nullptr;
    if (!out) {
        GlobalUnlock(dib);
        if (turned) GlobalFree(turned);
        return HGLOBAL{};
    }
    std::memcpy(out, old, 1064);
    BITMAPINFOHEADER nh = h;
    nh.biWidth = oh;
    nh.biHeight = ow;
    std::memcpy(out, &nh, sizeof nh);
    fill(old + 1064, out + 1064, ow, oh, ostride, nstride);
    GlobalUnlock(turned);
    GlobalUnlock(dib);
    return turned;
}

} // namespace

// Destination row k is source column ow - 1 - k, read from row 0 up. Rows are stored bottom first,
// so the right column becomes the bottom row, which is a clockwise turn. The source is left
// unchanged and the caller owns the new block.
HGLOBAL TurnDibClockwise(HGLOBAL dib) {
    return turned_copy(dib, [](const std::uint8_t* src, std::uint8_t* dst, int ow, int oh, std::size_t ostride,
                               std::size_t nstride) {
        // The block was not zero-filled, so the padding is cleared here. An old height of 1022
        // gives rows of 1024 bytes, two of them padding.
        if (nstride > std::size_t(oh))
            for (int k = 0; k < ow; ++k) std::fill_n(dst + std::size_t(k) * nstride + oh, nstride - oh, 0);
        // In tiles, so that both the rows read and the rows written stay in cache.
        constexpr int kTile = 64;
        for (int k0 = 0; k0 < ow; k0 += kTile)
            for (int c0 = 0; c0 < oh; c0 += kTile) {
                // The last tile of each direction is cut to what is left: with 1000 rows it starts
                // at 960 and covers 40.
                const int k1 = std::min(ow, k0 + kTile), c1 = std::min(oh, c0 + kTile);
                for (int k = k0; k < k1; ++k) {
                    std::uint8_t* to = dst + std::size_t(k) * nstride;
                    const std::uint8_t* from = src + (ow - 1 - k);
                    for (int c = c0; c < c1; ++c) to[c] = from[std::size_t(c) * ostride];
                }
            }
    });
}

// Converts while turning and leaves the source pixels as they were, which lets GrabDidapiImage
// still convert them in place if this returns null.
HGLOBAL ConvertAndTurnDib8(HGLOBAL dib, bool equalize) {
    return turned_copy(dib, [equalize](const std::uint8_t* src, std::uint8_t* dst, int ow, int oh,
                                       std::size_t ostride, std::size_t nstride) {
        FlipInvertStretchTurn8(std::span(src, ostride * std::size_t(oh)), std::span(dst, nstride * std::size_t(ow)),
                               ow, oh, equalize);
    });
}

// Returns null on failure. Otherwise the handle belongs to Host().held and stays valid until the
// next grab, FreeHeldImage or StopGrabbing, so the caller must not free it.
HGLOBAL GrabDidapiImage(DidapiDeviceState& d) {
    FreeHeldImage();
    std::int16_t depth = 12, extra = 0;
    if (guarded(g_entries.inquire_image, -1, -1, int{d.calibration}, &d.width, &d.height,
                &d.pixel_width, &d.pixel_height, &depth, &extra) != kOk)
        return HGLOBAL{};
    const int width = d.width, height = d.height;
    if (width <= 0 || height <= 0) return HGLOBAL{};
    const std::size_t r = PaddedRow(width);
    // The height is rounded up like a row, so the buffers have room for a few rows beyond the
    // image: height 1022 gets 1024.
    const std::size_t rows = PaddedRow(height);
    std::vector<std::uint16_t> work;
    if (d.deep_image) work.assign(r * rows, 0);
    HGLOBAL dib = GlobalAlloc(GHND, 1064 + r * rows);
    auto* p = dib ? static_cast<std::uint8_t*>(GlobalLock(dib)) : nullptr;
    if (!p) {
        if (dib) GlobalFree(dib);
        return HGLOBAL{};
    }
    const BITMAPINFOHEADER header = InitGreyDibHeader(width, height, d.pixel_width, d.pixel_height);
    std::memcpy(p, &header, sizeof header);
    // A grey palette: entry i has blue, green and red equal to i. The fourth byte stays 0 from the
    // zero-filled allocation.
    for (int i = 0; i < 256; ++i) p[40 + 4 * i] = p[41 + 4 * i] = p[42 + 4 * i] = static_cast<std::uint8_t>(i);
    std::span<std::uint8_t> pixels(p + 1064, r * rows);
    // 12-bit values need 16 bits each and so go to the work buffer first; 8-bit ones are written
    // straight into the bitmap.
    const Result got = d.deep_image ? CallGetImage(work.data(), 12, 1, 0, width, height)
                                    : CallGetImage(pixels.data(), 8, 1, 0, width, height);
    if (got != kOk) {
        GlobalUnlock(dib);
        GlobalFree(dib);
        Diagnostic("\nDIDAPI_get_image() Error %d", got);
        return HGLOBAL{};
    }
    // Converted (12-bit) or flipped and inverted (8-bit), then stretched
    // over the padded rows with Equalize, in two passes each; a wide 8-bit
    // image is turned in the same pass into a bitmap of its own.
    if (d.deep_image)
        ConvertGrey16To8Equalized(work, pixels, width, height, d.flip_vertical != 0, d.equalize != 0);
    else if (width <= height)
        FlipInvertStretch8(pixels, width, height, d.equalize != 0);
    // Unlocked before the turn, because the block is freed once a turned copy exists.
    GlobalUnlock(dib);
    // Only wide 8-bit images are turned; their pixels are still as the library delivered them at
    // this point.
    if (!d.deep_image && width > height) {
        if (HGLOBAL turned = ConvertAndTurnDib8(dib, d.equalize != 0)) {
            GlobalFree(dib);
            dib = turned;
        } else if (auto* q = static_cast<std::uint8_t*>(GlobalLock(dib))) {
            // No room for the turned copy: converted where it is, unturned.
            FlipInvertStretch8(std::span(q + 1064, r * rows), width, height, d.equalize != 0);
            GlobalUnlock(dib);
        }
    }
    Host().held = dib;
    return dib;
}

} // namespace planmecahost
