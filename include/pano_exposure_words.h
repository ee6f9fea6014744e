// A layout B exposure block from the words a panoramic unit's simulator is
// told ("expose 3 P 0 2 1 72 10 14500 -7"): program, mode character, child,
// size, arch, kV, current, time in milliseconds, sinus offset. The
// stand-ins of the Digipan server and of "KVEX32.DLL" read them alike.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "pano_driver.h"

namespace pano_driver {

inline const std::vector<std::string>& DefaultExposureWords() {
    static const std::vector<std::string> words = {"0", "P", "0", "1", "1", "70", "8", "14200", "0"};
    return words;
}

// Nothing when the words are not nine numbers (the mode one character);
// no words: the default exposure.
inline std::optional<PanoExpoData> LayoutBFromWords(const std::vector<std::string>& words) {
    const std::vector<std::string>& v = words.empty() ? DefaultExposureWords() : words;
    if (v.size() != 9 || v[1].size() != 1) return std::nullopt;
    long n[9] = {};
    for (std::size_t i = 0; i < 9; ++i) {
        if (i == 1) continue;
        char* end = nullptr;
        n[i] = std::strtol(v[i].c_str(), &end, 10);
        if (v[i].empty() || *end) return std::nullopt;
    }
    PanoExpoData d{};
    d.b.program_plus_one = static_cast<std::uint8_t>(n[0] + 1);
    d.b.mode = v[1][0];
    d.b.program = static_cast<std::uint16_t>(n[0]);
    d.b.child = static_cast<std::uint8_t>(n[2]);
    d.b.size = static_cast<std::uint8_t>(n[3]);
    d.b.arch = static_cast<std::uint8_t>(n[4]);
    d.b.voltage = static_cast<std::uint16_t>(n[5]);
    d.b.current = static_cast<std::uint16_t>(n[6]);
    d.b.time_ms = static_cast<std::uint32_t>(n[7]);
    d.b.sinus_offset = static_cast<std::int16_t>(n[8]);
    return d;
}

} // namespace pano_driver
