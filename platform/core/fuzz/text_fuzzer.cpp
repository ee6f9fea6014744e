// Text from outside the program: file names and environment values in UTF-8,
// time-zone rules, command lines, date pictures from settings files.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "win/codepage.h"
#include "win/locale.h"
#include "win/process_environment.h"
#include "zw/codepage.h"
#include "zw/time_zone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    std::string ansi = zw::utf8_to_cp1252(text);
    // The first conversion may lose characters that code page 1252 lacks, so only text already in
    // that code page has to survive the round trip.
    if (zw::utf8_to_cp1252(zw::cp1252_to_utf8(ansi)) != ansi) std::abort();

    // UTF-8 never gives more UTF-16 units than it has bytes, so under 4096 bytes fit the buffer.
    // Empty input is left out because a length of 0 is an error for the call.
    if (size > 0 && size < 4096) {
        WCHAR wide[4096];
        int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(size), wide, 4096);
        if (n > 0) {
            char back[4096 * 4];
            WideCharToMultiByte(CP_UTF8, 0, wide, n, back, sizeof back, nullptr, nullptr);
            WideCharToMultiByte(CP_ACP, 0, wide, n, back, sizeof back, nullptr, nullptr);
        }
    }

    if (auto zone = zw::parse_posix_time_zone(text)) {
        for (std::uint64_t t : {0ULL, 133563204000000000ULL, 2650467743999990000ULL})
            zw::utc_offset_seconds(*zone, t);
    }

    auto args = zw::split_command_line(ansi);
    // Joining may quote the arguments differently from the input, so the lists of arguments are
    // compared, not the command lines.
    if (zw::split_command_line(zw::join_command_line(args)) != args) std::abort();

    SYSTEMTIME date{2024, 2, 1, 5, 13, 5, 9, 0};
    char out[512];
    GetDateFormat(0x040C, 0, &date, ansi.c_str(), out, sizeof out);
    GetTimeFormat(0x0409, 0, &date, ansi.c_str(), out, sizeof out);
    // The length is passed because the text may hold a NUL.
    CompareString(0x040C, NORM_IGNORECASE, ansi.data(), static_cast<int>(ansi.size()), "Dupont",
                  -1);
    return 0;
}
