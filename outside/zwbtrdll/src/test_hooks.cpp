/*
 * Answers the faults that a control file asks for. Each public query first calls refresh, which
 * compares the file's path and stamp with those of the last load and, when they differ, empties
 * the three lists and has parse fill them again. The queries then scan their list in the order of
 * the file's lines. The lists belong to the one instance of the process, so a busy answer consumed
 * by one caller is gone for the others.
 */
#include "test_hooks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "zw/codepage.h"

namespace zwbtr {

namespace {

constexpr const char* kHooksVariable = "ZWBTRDLL_HOOKS";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The carriage return goes too, so a control file with Windows line ends reads the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word.
std::string_view word(std::string_view& rest) {
    // What is left in rest is trimmed but otherwise whole, so the last field of a directive may
    // contain blanks, as in a key value "DU PONT".
    rest = trim(rest);
    std::size_t end = rest.find_first_of(" \t");
    std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : trim(rest.substr(end));
    return w;
}

std::optional<long> number(std::string_view s) {
    // With at most 18 characters the number fits a 64-bit long, so strtol cannot overflow. The
    // copy below gives it the terminating zero it needs.
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::string text(s);
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != 0) return std::nullopt;
    return v;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::vector<std::uint8_t>> hook_key_value(std::string_view value,
                                                        const KeySpec& key) {
    std::vector<std::uint8_t> bytes;
    if (value.size() > 1 && value[0] == '#') {
        auto n = number(value.substr(1));
        if (!n) return std::nullopt;
        auto v = static_cast<std::uint64_t>(*n);
        // Lowest byte first: #300 for a key of 4 bytes gives 2C 01 00 00. Bytes past the eighth
        // are set to 0 without shifting, since a shift by 64 or more is undefined.
        for (int i = 0; i < key.length; ++i)
            bytes.push_back(i < 8 ? std::uint8_t(v >> (8 * i)) : 0);
        return bytes;
    }
    if (value.rfind("x:", 0) == 0) {
        value.remove_prefix(2);
        if (value.size() % 2) return std::nullopt;
        for (std::size_t i = 0; i < value.size(); i += 2) {
            int hi = hex_digit(value[i]), lo = hex_digit(value[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes.push_back(std::uint8_t(hi * 16 + lo));
        }
        // A value longer than the key is refused rather than cut, as a cut one would match other
        // records.
        if (bytes.size() > key.length) return std::nullopt;
        bytes.resize(key.length, 0);
        return bytes;
    }
    if (value.size() > key.length) return std::nullopt;
    bytes.assign(value.begin(), value.end());
    bytes.resize(key.length, ' ');
    return bytes;
}

TestHooks& TestHooks::instance() {
    static TestHooks hooks;
    return hooks;
}

// Busy entries counted down to 0 stay in their list, so this can remain true after the last busy
// answer is used, until the control file changes.
bool TestHooks::active() {
    refresh();
    return !open_busy_.empty() || !step_errors_.empty() || !phantom_locks_.empty();
}

void TestHooks::refresh() {
    const char* path = std::getenv(kHooksVariable);
    std::string wanted = path ? path : "";
    struct stat st;
    // All -1 stands for no file. Otherwise inode, size and modification time tell a replaced or
    // edited file from the one loaded.
    std::int64_t stamp[4] = {-1, -1, -1, -1};
    if (!wanted.empty() && ::stat(wanted.c_str(), &st) == 0) {
        stamp[0] = std::int64_t(st.st_ino);
        stamp[1] = std::int64_t(st.st_size);
        stamp[2] = std::int64_t(st.st_mtim.tv_sec);
        stamp[3] = std::int64_t(st.st_mtim.tv_nsec);
    }
    // Leaving here keeps the remaining counts of open_busy_; loading again on each call would
    // restore them and the busy answers would never run out.
    if (wanted == path_ && std::equal(stamp, stamp + 4, stamp_)) return;
    path_ = wanted;
    std::copy(stamp, stamp + 4, stamp_);
    // Emptied before the test for a missing file, so that deleting the file or unsetting the
    // variable ends its faults.
    open_busy_.clear();
    step_errors_.clear();
    phantom_locks_.clear();
    if (stamp[0] < 0) return;
    std::ifstream in(wanted, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    parse(text.str());
}

// A line that cannot be understood is skipped without a report, and the lines after it still
// count.
void TestHooks::parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string_view rest = trim(line);
        if (rest.empty() || rest.front() == '#') continue;
        std::string_view directive = word(rest);
        std::string file(word(rest));
        if (directive.empty() || file.empty()) continue;
        if (directive == "open-busy") {
            if (auto n = number(word(rest)); n && *n > 0) open_busy_.push_back({file, *n});
        } else if (directive == "step-error") {
            std::string_view s = word(rest);
            // Without a status word the answer is 2. The upper bound keeps the number within the
            // 16 bits of Status.
            auto n = s.empty() ? std::optional<long>(2) : number(s);
            if (n && *n > 0 && *n < 0x8000) step_errors_.push_back({file, Status(*n)});
        } else if (directive == "record-locked") {
            auto key = number(word(rest));
            if (key && *key >= 0 && !rest.empty()) {
                phantom_locks_.push_back({file, int(*key), std::string(rest)});
            }
        }
    }
}

bool TestHooks::take_open_busy(std::string_view file_name) {
    refresh();
    for (OpenBusy& busy : open_busy_) {
        // Lines for the same file add up: with counts 2 and 3, the first five opens are busy.
        if (busy.remaining > 0 && zw::equal_nocase_1252(busy.file, file_name)) {
            --busy.remaining;
            return true;
        }
    }
    return false;
}

std::optional<Status> TestHooks::step_first_fault(std::string_view file_name) {
    refresh();
    for (const StepError& e : step_errors_) {
        if (zw::equal_nocase_1252(e.file, file_name)) return e.status;
    }
    return std::nullopt;
}

bool TestHooks::phantom_locked(std::string_view file_name, const FileSpec& spec,
                               std::span<const std::uint8_t> record) {
    refresh();
    for (const PhantomLock& lock : phantom_locks_) {
        if (!zw::equal_nocase_1252(lock.file, file_name)) continue;
        if (lock.key >= int(spec.keys.size())) continue;
        const KeySpec& key = spec.keys[lock.key];
        // A record that ends before the key does cannot match, and comparing it would read past
        // its end.
        if (record.size() < key.end()) continue;
        auto value = hook_key_value(lock.value, key);
        if (value && std::memcmp(value->data(), record.data() + key.offset(), key.length) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace zwbtr
