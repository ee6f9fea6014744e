/*
 * Gives each thread one ThreadScratch block and trims texts into its string part, so a result
 * lasts until the same thread next writes there.
 */
#include "thread_scratch.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "uikit32/uikit32.h"

namespace uikit32 {

ThreadScratch& Scratch() {
    thread_local std::unique_ptr<ThreadScratch> block = std::make_unique<ThreadScratch>();
    return *block;
}

} // namespace uikit32

using namespace uikit32;

LPSTR WINAPI GetThreadStringBuffer() {
    return Scratch().string;
}

LPSTR WINAPI strtrim(LPCSTR text) {
    char* out = Scratch().string;
    // Null text, or text with no terminator within 1024 characters, counts as empty; the longest
    // accepted text, 1023 characters, leaves room for the terminator.
    std::size_t n = text ? strnlen(text, kStringBufferChars) : kStringBufferChars;
    std::string_view t(text ? text : "", n < kStringBufferChars ? n : 0);
    std::size_t first = t.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        out[0] = '\0';
        return out;
    }
    std::size_t last = t.find_last_not_of(' ');
    // The text may be the buffer itself: memmove.
    std::memmove(out, t.data() + first, last - first + 1);
    out[last - first + 1] = '\0';
    return out;
}
