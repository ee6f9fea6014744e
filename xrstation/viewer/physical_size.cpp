/*
 * Looks up or records the physical size belonging to a pixel size. The two sides are sorted first,
 * so 1600 x 1200 and 1200 x 1600 share the key "1200X1600". A lookup reads the settings entry and,
 * if either measure is still zero, works both out from built-in rules and writes them back, so
 * that the next lookup finds them. Both ways of storing go through the same function, which also
 * puts the measures in order.
 */
#include "physical_size.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings_store.h"

namespace {

constexpr char kSection[] = "CCD";

struct Calibration {
    DWORD smaller, larger; // pixels
    DWORD x, y;            // tenths of a millimetre
};

constexpr std::array<Calibration, 12> kBuiltIn{{
    {512, 768, 200, 300},
    {680, 920, 200, 300},
    {456, 684, 200, 300},
    {288, 456, 181, 242},
    {416, 560, 350, 474},
    {292, 416, 247, 350},
    {400, 720, 147, 209},
    {412, 672, 185, 302},
    {528, 816, 214, 340},
    {1020, 1632, 214, 340},
    {632, 896, 240, 340},
    {1260, 1792, 240, 340},
}};
constexpr DWORD kGenericX = 177;
constexpr DWORD kGenericY = 272;
constexpr DWORD kPanoramicHeight = 1470; // 147.0 mm

bool is_panoramic_side(DWORD side) {
    return side == 1537 || side == 1540 || side == 1541;
}

// Sizes of the sensors' own images, never taken for scanned film.
bool is_sensor_size(DWORD a, DWORD b) {
    // One matching side is enough: 384 x 700 is not in the table, yet it keeps the generic 17.7 x
    // 27.2 mm.
    return a == 160 || a == 380 || a == 384 || b == 199 || b == 200 || b == 479 || b == 480;
}

// The numbers of "x,y"; a missing number leaves its value.
void parse_pair(const char* text, DWORD* x, DWORD* y) {
    char* end = nullptr;
    const unsigned long first = std::strtoul(text, &end, 10);
    if (end != text) *x = static_cast<DWORD>(first);
    const char* comma = std::strchr(text, ',');
    if (!comma) return;
    const char* second_text = comma + 1;
    const unsigned long second = std::strtoul(second_text, &end, 10);
    if (end != second_text) *y = static_cast<DWORD>(second);
}

// The generic size doubles as the mark for "not in the table", which the film rule tests. A
// panoramic side overrides a table match: 1541 x 2900 gives 1541 * 1470 / 2900 = 781, so 78.1 x
// 147.0 mm. Film of 1200 x 1600 counts as 200 dots per inch, giving 152.4 x 203.2 mm.
void built_in_size(DWORD a, DWORD b, DWORD* x, DWORD* y) {
    *x = kGenericX;
    *y = kGenericY;
    for (const Calibration& c : kBuiltIn)
        if (c.smaller == a && c.larger == b) {
            *x = c.x;
            *y = c.y;
        }
    // Products in 64 bits: a pixel size from a damaged file must not wrap.
    if (is_panoramic_side(a) || is_panoramic_side(b)) {
        *y = kPanoramicHeight;
        *x = b ? static_cast<DWORD>(std::uint64_t{a} * kPanoramicHeight / b) : 0;
    } else if (!is_sensor_size(a, b) && *x == kGenericX && *y == kGenericY) {
        // Scanned film: 1000 dots per inch up to 1536 x 1024 pixels, else 200.
        const std::uint64_t dpi = (a <= 1536 && b <= 1024) ? 1000 : 200;
        *x = static_cast<DWORD>(std::uint64_t{a} * 254 / dpi);
        *y = static_cast<DWORD>(std::uint64_t{b} * 254 / dpi);
    }
}

void store(const char* key, DWORD a, DWORD b, DWORD* x, DWORD* y) {
    // Keeps the shorter measure with the smaller pixel side: 300,200 becomes 200,300, in the
    // caller's variables too. Square images are left as given.
    if (a < b && *y < *x) std::swap(*x, *y);
    char value[32];
    std::snprintf(value, sizeof value, "%lu,%lu", static_cast<unsigned long>(*x),
                  static_cast<unsigned long>(*y));
    WriteSetting(kSection, key, value);
}

} // namespace

int GetPhysicalImageSize(int store_it, DWORD width, DWORD height, DWORD* x, DWORD* y) {
    const DWORD a = std::min(width, height);
    const DWORD b = std::max(width, height);
    char key[32];
    std::snprintf(key, sizeof key, "%luX%lu", static_cast<unsigned long>(a),
                  static_cast<unsigned long>(b));
    if (store_it) {
        store(key, a, b, x, y);
        return 1;
    }
    char value[64] = "";
    if (ReadSettingString(kSection, key, value, sizeof value)) parse_pair(value, x, y);
    // Since parsing leaves missing numbers alone, the values passed in matter: a lookup has to
    // start with zeros for an absent entry to reach the built-in rules.
    if (*x == 0 || *y == 0) {
        built_in_size(a, b, x, y);
        store(key, a, b, x, y);
    }
    return 1;
}
