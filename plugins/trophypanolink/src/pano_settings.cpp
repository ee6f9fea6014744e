/*
 * Turns the text keys of the ini file into a PanoSettings and back. Reading replaces a value out
 * of range by its default, so callers get numbers the dialog can show; writing stores what it is
 * given. Nothing is kept between calls.
 */
#include "pano_settings.h"

#include <cstdio>
#include <cstdlib>

#include "win/files.h"
#include "win/profile.h"

namespace trophypanolink {
namespace {

constexpr char kSection[] = "Settings";

std::string read_text(const char* key, const char* fallback) {
    char text[64] = {};
    GetPrivateProfileString(kSection, key, fallback, text, sizeof text, PanoIniPath().c_str());
    return text;
}

// Takes decimal or 0x-prefixed hex: "0x340" gives 832, "800" gives 800. A text without a leading
// number gives 0, which the range checks in ReadPanoSettings turn into the default.
int read_int(const char* key, int fallback) {
    const std::string text = read_text(key, "");
    if (text.empty()) return fallback;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return static_cast<int>(std::strtol(text.c_str() + (hex ? 2 : 0), nullptr, hex ? 16 : 10));
}

void write(const char* key, const std::string& value) {
    WritePrivateProfileString(kSection, key, value.c_str(), PanoIniPath().c_str());
}

} // namespace

std::string PanoIniPath() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectory(folder, sizeof folder);
    std::string path = folder;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + "Pano.ini";
}

PanoSettings ReadPanoSettings() {
    PanoSettings s;
    const int address = read_int("IOAdress", 768);
    s.ioAddress = address >= 320 ? address : 768;
    const int a = read_int("Channel A", 6);
    s.channelA = a == 5 || a == 6 ? a : 6;
    const int b = read_int("Channel B", 7);
    s.channelB = b == 6 || b == 7 ? b : 7;
    const std::string port = read_text("CommPort", "COM1");
    // Only the fourth character counts: "COM3" gives 3, "COM9" falls back to 1.
    s.port = port.size() >= 4 && port[3] >= '1' && port[3] <= '8' ? port[3] - '0' : 1;
    return s;
}

void WritePanoSettings(const PanoSettings& s) {
    char text[32];
    // The prefix is needed, as read_int takes a number without it for decimal.
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(s.ioAddress));
    write("IOAdress", text);
    write("Channel A", std::to_string(s.channelA));
    write("Channel B", std::to_string(s.channelB));
    write("Preview", "0");
    write("CommPort", "COM" + std::to_string(s.port));
}

} // namespace trophypanolink
