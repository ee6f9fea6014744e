/*
 * Opens and creates record-manager files through BtrieveCall, which takes the path in its key
 * buffer, and builds the fixed-width texts used for keys and fields. Open and create both get
 * their path from path_key, which relies on SetTextKey for cutting and zero filling. Statuses go
 * back to the caller; nothing is shown to the user here.
 */
#include "record_file_access.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "win/time.h"

namespace {

namespace op = zwbtrdll::op;

constexpr int kOpenAttempts = 5;
constexpr DWORD kOpenRetryMs = 2000;

// The key buffer of open and create: the path, zero-terminated.
using PathKey = std::array<char, 300>;

PathKey path_key(std::string_view path) {
    PathKey key{};
    // The span leaves out the last of the 300 bytes, so a path over 299 characters is cut and the
    // buffer still ends in a zero.
    SetTextKey(std::span(key.data(), key.size() - 1), path);
    return key;
}

// A busy wait, as the record manager's callers have always done it: the
// user interface is blocked for its length. Sleep(1) lets the test clock move.
void wait_on_tick_count(DWORD ms) {
    // The unsigned difference stays right when the tick count wraps to zero during the wait.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) Sleep(1);
}

} // namespace

int OpenRecordFile(PositionBlock& block, std::string_view path) {
    PathKey key = path_key(path);
    char owner[1] = "";
    for (int attempt = 1;; ++attempt) {
        WORD length = 0;
        int status =
            BtrieveCall(op::kOpen, block.data(), owner, &length, key.data(), zwbtrdll::kOpenNormal);
        // Attempts 1 to 4 wait and open again; the fifth returns the locked status, so a file held
        // throughout costs four waits, 8000 ms.
        if (status != zwbtrdll::status::kFileLocked || attempt == kOpenAttempts) return status;
        wait_on_tick_count(kOpenRetryMs);
    }
}

int CreateRecordFile(PositionBlock& block, std::string_view path, const RecordFileSpec& spec) {
    PathKey key = path_key(path);
    RecordFileSpec data = spec;
    WORD length = sizeof data;
    return BtrieveCall(op::kCreate, block.data(), &data, &length, key.data(), zwbtrdll::kCreateNew);
}

std::string_view TrimmedBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    // Without this return a text of blanks alone would make substr throw, its start being npos.
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string AlignedText(std::string_view text, std::size_t width, bool right_aligned) {
    // Cutting first keeps width - text.size() from wrapping below zero. "AB" at width 4 becomes
    // "AB" and two blanks, or two blanks and "AB" when right-aligned.
    text = text.substr(0, std::min(text.size(), width));
    std::string padding(width - text.size(), ' ');
    return right_aligned ? padding + std::string(text) : std::string(text) + padding;
}

void SetTextKey(std::span<char> key, std::string_view text) {
    std::fill(key.begin(), key.end(), '\0');
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(key.data(), text.data(), std::min(text.size(), key.size()));
}
