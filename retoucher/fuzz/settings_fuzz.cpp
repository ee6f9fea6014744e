// Settings files of any bytes, through both readers and the line readers
// themselves: nothing is read or written outside, and the font's face name
// always ends inside its array.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "settings_file.h"
#include "settings_lines.h"
#include "zw/paths.h"

namespace {

// Kept between inputs, so the path is resolved and the folder made only on the first one.
std::filesystem::path g_folder;

void check_font(const LOGFONT& font) {
    // The search covers the whole array and no more; the trap turns a missing terminator into a
    // crash the fuzzer reports.
    if (!std::memchr(font.lfFaceName, 0, sizeof font.lfFaceName)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace retoucher;
    if (g_folder.empty()) {
        g_folder = zw::resolve_windows_path("C:\\RTFUZZ")->linux_path;
        std::filesystem::create_directories(g_folder);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ToolSettings record{};
    ReadSettingsLine(bytes, record);
    ReadDefaultsLine(bytes, record);
    LOGFONT font{};
    // With no zero left in the array, the check passes only if ReadFontLine itself writes a
    // terminator, whatever the line holds.
    std::memset(font.lfFaceName, 'x', sizeof font.lfFaceName);
    ReadFontLine(bytes, font);
    check_font(font);

    // Truncation drops the tail of a longer earlier input, and each temporary stream closes at the
    // end of its statement, before the readers open the files.
    for (const char* name : {kSettingsFileName, kDefaultsFileName})
        std::ofstream(g_folder / name, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(size));
    ToolSettingsTable records = InitialToolSettings();
    font = InitialTextFont();
    ReadSettingsFile("C:\\RTFUZZ\\", records, font);
    check_font(font);
    ReadDefaultsFile("C:\\RTFUZZ\\", records, font);
    check_font(font);
    // Whatever the files said, record i must still belong to tool i of kRecordTools.
    for (int i = 0; i < kToolRecordCount; ++i)
        if (records[static_cast<std::size_t>(i)].toolId !=
            kRecordTools[static_cast<std::size_t>(i)])
            __builtin_trap();
    return 0;
}
