// What the simulated display hardware can do, from the "DDRAW.DLL" section
// of "ZWVIDEO.INI" (read at every call, so a test changes it at once), and
// the log of every call in "DDRAW.DLL.log" of the Windows folder.
#pragma once

#include <string>
#include <string_view>

#include "win/ddraw.h"

namespace zw::ddraw {

inline constexpr const char* kModuleName = "DDRAW.DLL";

struct Settings {
    bool create = true;    // Create: DirectDrawCreateEx succeeds
    bool get_caps = true;  // GetCaps: GetCaps succeeds
    bool overlay = false;  // Overlay: overlay surfaces exist
    bool stretch = true;   // OverlayStretch
    int min_stretch = 100; // MinStretch, MaxStretch: thousandths
    int max_stretch = 8000;
    int align_size_dest = 0; // AlignSizeDest, AlignSizeSrc: 0 for none
    int align_size_src = 0;
    bool dest_key = true;       // DestKey: destination colour keys on overlays
    std::string formats;        // Formats: overlay formats accepted, by name
    bool update_overlay = true; // UpdateOverlay: 0 refuses
    bool lock_fails = false;    // LockFails: overlay locks fail
    bool primary_lost = false;  // PrimaryLost: the primary reports itself lost
};

Settings settings();
// One switch of the section, for the calls made at every frame (IsLost,
// Lock): one read of the file rather than one per setting.
bool setting_on(const char* key, bool fallback);

// "YUY2", "UYVY", "RGB32", "RGB24", "RGB565", "RGB555" (or "RGB<n>", the
// four characters of another FOURCC).
std::string format_name(const DDPIXELFORMAT& format);
bool format_accepted(const Settings& s, const DDPIXELFORMAT& format);

void log_call(std::string_view line);

} // namespace zw::ddraw
