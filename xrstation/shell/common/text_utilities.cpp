/*
 * Trims blanks, formats integers, rounds square roots up and reads the computer's name. Both
 * trimming routines share trim_into and differ in buffer, length limit and treatment of null.
 * Their results lie in static storage, so callers free nothing.
 */
#include "text_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "win/system_info.h"

namespace {

constexpr std::size_t kShortBuffer = 256;
constexpr std::size_t kLongBuffer = 32767;

// Trims `text` into `out`; a text of `too_long` characters or more gives "".
LPCSTR trim_into(LPCSTR text, char* out, std::size_t too_long) {
    out[0] = '\0';
    // Looks at no more than `too_long` characters, so an overlong text is given up early and comes
    // out empty, not cut.
    std::size_t n = strnlen(text, too_long);
    if (n >= too_long) return out;
    std::string_view view(text, n);
    auto first = view.find_first_not_of(' ');
    if (first == std::string_view::npos) return out;
    auto last = view.find_last_not_of(' ');
    std::size_t length = last - first + 1;
    std::memcpy(out, text + first, length);
    out[length] = '\0';
    return out;
}

} // namespace

int IsWindowsNT() {
    return 1;
}

int CeilSqrt(int n) {
    if (n <= 0) return 0;
    // The square can pass the int range: for n = 2147483647 the loop ends at 46341, whose square
    // is 2147488281. For n = 10 it ends at 4.
    long long b = 0;
    while (b * b < n) ++b;
    return static_cast<int>(b);
}

int ReadComputerName(LPSTR name) {
    char read[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof read;
    if (GetComputerName(read, &size)) {
        // On success `size` no longer counts the terminator, so it is added separately.
        std::memcpy(name, read, std::min<std::size_t>(size, 15));
        name[std::min<std::size_t>(size, 15)] = '\0';
    }
    return 1;
}

LPCSTR TrimBlanks(LPCSTR text) {
    static char buffer[kShortBuffer];
    if (!text) {
        buffer[0] = '\0';
        return buffer;
    }
    return trim_into(text, buffer, sizeof buffer - 1);
}

LPCSTR TrimBlanksLong(LPCSTR text) {
    if (!text) return nullptr;
    // Allocated zero-filled on first use and kept for the whole run.
    static std::unique_ptr<char[]> buffer = []() -> std::unique_ptr<char[]> {
        try {
            return std::make_unique<char[]>(kLongBuffer);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }();
    // Without the long buffer, the limit and the shared buffer of TrimBlanks apply.
    if (!buffer) return TrimBlanks(text);
    return trim_into(text, buffer.get(), kLongBuffer);
}

LPCSTR FormatIntOrBlanks(int value, int width) {
    static char buffer[24];
    // Leaves room for the terminator. A value longer than `width` is written in full, at most 11
    // characters, which still fits.
    width = std::clamp(width, 0, 23);
    if (value == 0) {
        std::memset(buffer, ' ', static_cast<std::size_t>(width));
        buffer[width] = '\0';
    } else {
        std::snprintf(buffer, sizeof buffer, "%*d", width, value);
    }
    return buffer;
}
