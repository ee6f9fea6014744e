// Settings files of any bytes: reading them must keep every setting in its
// range where the library promises one, and never read or write outside.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "camera_settings.h"
#include "library_state.h"
#include "win/modules.h"
#include "zw/paths.h"

namespace {

// Writes the same input bytes over both settings files, has the library read its settings afresh
// and traps when a checked value breaks its promise. The two paths are filled once by set_up and
// reused for each later input.
std::filesystem::path g_vucam, g_hardware;

void set_up() {
    using camcapture::library;
    const auto folder = zw::windows_directory_linux().parent_path() / "CAM";
    std::filesystem::create_directories(folder);
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::filesystem::copy_file(program / "camcapture.DLL", folder / "camcapture.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    library().module = LoadLibrary("C:\\CAM\\camcapture.DLL");
    std::strcpy(library().HardwareIniPath, "C:\\CAM\\TKCAP.INI");
    g_vucam = folder / "Vucam.ini";
    g_hardware = folder / "TKCAP.INI";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression in a static initialiser runs set_up once, before the first files are
    // written.
    static bool ready = (set_up(), true);
    (void)ready;
    for (const auto& file : {g_vucam, g_hardware})
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Back to the defaults, so that no value from the previous input can hide or cause a failure.
    camcapture::settings() = camcapture::VucamSettings{};
    camcapture::ReadVucamSettings();
    const auto& s = camcapture::settings();
    // Gain may be 0 to 16 and Shutter 0 to 4, ends included; the last two must be 4 and 1 whatever
    // the files say.
    if (s.Gain < 0 || s.Gain > 16 || s.Shutter < 0 || s.Shutter > 4 || s.PedalSensibility != 4 || s.Lamp != 1)
        __builtin_trap();
    return 0;
}
