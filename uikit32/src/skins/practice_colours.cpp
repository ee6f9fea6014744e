/*
 * Finds the two colours and the type of a practice and keeps the last practice read or written in
 * a one-entry cache. ReadCabColorFromIni lays down the defaults first, then takes the cache or the
 * practice's INI file, while WriteCabColorToIni stores to both; the highlight and shadow colours
 * are worked out from the first colour read. SetCommonDataPath has to come before a file can be
 * used, as PracticeFilePath is empty without a folder.
 */
#include "practice_colours.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "colour_spec.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/profile.h"

namespace uikit32 {
namespace {

constexpr std::array<COLORREF, 16> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr std::size_t kPathRoom = 260;
constexpr std::string_view kFileName = "CABINET0.INI";

std::string common_path;

struct CabColorCache {
    // Matches no known practice, so the first read goes past the cache.
    int practice = -1;
    int type = 1;
    COLORREF c1 = 0x808080;
    COLORREF c2 = 0xC0C0C0;
} cache;

bool known_practice(int p) {
    return p >= 0 && p <= 9;
}

} // namespace

void DefaultCabColors(int practice, COLORREF& c1, COLORREF& c2) {
    int p = known_practice(practice) ? practice : 0;
    // Practices 0 to 5 take entries 2 to 7 and practices 6 to 9 take 1 to 4; adding 8 gives the
    // brighter partner. Practice 0 gets entries 2 and 10, 0x008000 and 0x00FF00, the same pair as
    // practice 7.
    int i = p + 2 <= 7 ? p + 2 : p - 5;
    c1 = kStandardColours[static_cast<std::size_t>(i)];
    c2 = kStandardColours[static_cast<std::size_t>(i | 8)];
}

const std::string& CommonDataPath() {
    return common_path;
}

std::string PracticeFilePath(int practice) {
    if (!known_practice(practice) || common_path.empty()) return {};
    char path[kPathRoom];
    std::snprintf(path, sizeof path, "%sCABINET%1d.INI", common_path.c_str(), practice);
    return path;
}

void ResetCabColorCache() {
    cache = CabColorCache{};
}

} // namespace uikit32

using namespace uikit32;

BOOL WINAPI SetCommonDataPath(LPCSTR folder) {
    if (!folder) return 0;
    std::string path(folder);
    // PracticeFilePath joins folder and name with nothing between, so the backslash is needed; an
    // empty folder stays empty and switches the files off.
    if (!path.empty() && path.back() != '\\') path += '\\';
    // The practice file's name must still fit behind the folder.
    if (path.size() + kFileName.size() >= kPathRoom) return 0;
    common_path = path;
    return 1;
}

BOOL WINAPI ReadCabColorFromIni(int practice, int* type, COLORREF* c1, COLORREF* c2) {
    COLORREF first = 0, second = 0;
    DefaultCabColors(practice, first, second);
    if (c1) *c1 = first;
    if (c2) *c2 = second;
    if (!known_practice(practice)) return 1;
    if (practice == cache.practice) {
        if (c1) *c1 = cache.c1;
        if (c2) *c2 = cache.c2;
        if (type) *type = cache.type;
        return 1;
    }
    auto path = PracticeFilePath(practice);
    if (path.empty()) return 1;
    char value[129] = {};
    GetPrivateProfileString("CabColor", "CabColor", "", value, sizeof value - 1, path.c_str());
    int read_type = 0;
    // Both colours still hold the defaults here, so one missing from the text keeps its default.
    // Without a leading # nothing is cached and the next call reads the file again.
    if (!ParseCabColor(value, read_type, first, second)) return 1;
    cache = {practice, read_type, first, second};
    if (type) *type = read_type;
    if (c1) *c1 = first;
    if (c2) *c2 = second;
    return 1;
}

BOOL WINAPI WriteCabColorToIni(int practice, int type, COLORREF c1, COLORREF c2) {
    auto path = PracticeFilePath(practice);
    if (path.empty()) return 1;
    char value[128];
    std::snprintf(value, sizeof value, "#%d,RGB(%d,%d,%d),RGB(%d,%d,%d)", type,
                  static_cast<int>(c1 & 0xFF), static_cast<int>((c1 >> 8) & 0xFF),
                  static_cast<int>((c1 >> 16) & 0xFF), static_cast<int>(c2 & 0xFF),
                  static_cast<int>((c2 >> 8) & 0xFF), static_cast<int>((c2 >> 16) & 0xFF));
    WritePrivateProfileString("CabColor", "CabColor", value, path.c_str());
    cache = {practice, type, c1, c2};
    return 1;
}

COLORREF WINAPI GetHiliteCabColorFromIni(int practice) {
    int type = 1;
    COLORREF c1 = 0, c2 = 0;
    ReadCabColorFromIni(practice, &type, &c1, &c2);
    int r = c1 & 0xFF, g = (c1 >> 8) & 0xFF, b = (c1 >> 16) & 0xFF;
    // Raising the channels by the same amount takes the largest to 255 and keeps their
    // differences: 0, 128, 0 becomes 127, 255, 127.
    int raise = 255 - std::max({r, g, b});
    return RGB(r + raise, g + raise, b + raise);
}

COLORREF WINAPI GetShadowCabColorFromIni(int practice) {
    int type = 1;
    COLORREF c1 = 0, c2 = 0;
    ReadCabColorFromIni(practice, &type, &c1, &c2);
    return RGB((c1 & 0xFF) / 2, ((c1 >> 8) & 0xFF) / 2, ((c1 >> 16) & 0xFF) / 2);
}

int WINAPI GetCurrentAspectZenla() {
    if (!BackgroundsOn || IconTheme == 0) return -1;
    return IconTheme;
}
