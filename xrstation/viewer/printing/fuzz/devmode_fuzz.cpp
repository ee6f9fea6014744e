// Stored printer settings come from a settings file anyone can edit: any
// text read as the file must give no block or a block of at most 1,960
// bytes whose size is the one answered.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "printer_choice.h"
#include "settings_store.h"
#include "win/files.h"
#include "win/memory.h"
#include "zw/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    static const std::string file = [] {
        char windows[MAX_PATH] = "";
        GetWindowsDirectory(windows, sizeof windows);
        return zw::to_linux_path(std::string(windows) + "\\" + SettingsFileName())->string();
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const char* section : {"RVG", "STV"}) {
        WORD stored = 0;
        HGLOBAL block = LoadDevMode(section, &stored);
        if (!block) {
            if (stored != 0) __builtin_trap();
            continue;
        }
        if (stored == 0 || stored > kDevModeMaxBytes || GlobalSize(block) != stored) __builtin_trap();
        GlobalFree(block);
    }
    return 0;
}
