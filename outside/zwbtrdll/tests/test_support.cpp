/*
 * Builds the inputs of the record manager's tests and passes them to the engine. Handle keeps one
 * set of buffers between calls: its helpers fill the key or data buffer and then go through
 * Handle::call, which leaves the answer in those same buffers. The record builders lay out
 * fixed-offset byte images, and number_of reads a number back out of them. The folder and settings
 * helpers give a test its own directory and, on request, its own database schema.
 */
#include "test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "layouts.h"
#include "private_server.h"

namespace zwbtr::testing {

// The folder is emptied at each call, so a second call within one test discards what the first one
// held.
fs::path fresh_folder() {
    const char* root = std::getenv("ZENLA_ROOT");
    fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path() / "zwbtr-tests";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "any";
    // Parameterized tests have slashes in their names; "Backends/Walks" becomes "Backends_Walks",
    // which keeps each test to a single directory level.
    std::replace(name.begin(), name.end(), '/', '_');
    fs::path folder = base / "btr" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// An unknown layout name ends the process, as there is no description to return a reference to.
const FileSpec& spec_of(std::string_view layout) {
    const btrtool::Layout* l = btrtool::find_layout(layout);
    if (!l) std::abort();
    return l->spec;
}

// A description shorter than kFileSpecSize is padded with zeros up to it; a longer one keeps its
// full size.
Bytes spec_bytes(const FileSpec& spec) {
    Bytes bytes(std::max(spec.byte_size(), zwbtrdll::kFileSpecSize), 0);
    spec.write(bytes);
    return bytes;
}

// The handle lives only for this call: the description travels in its data buffer, the path in its
// key buffer and the mode as the key number. The file must still be opened on another handle.
int create_file(const fs::path& path, const FileSpec& spec, std::int8_t mode) {
    Handle h;
    Bytes bytes = spec_bytes(spec);
    std::copy(bytes.begin(), bytes.end(), h.data.begin());
    h.set_path(path);
    return h.call(op::kCreate, mode, std::uint16_t(bytes.size()));
}

// len goes in as the data length offered and comes back as the length answered, which record()
// relies on to cut the data buffer.
int Handle::call(std::uint16_t operation, std::int8_t key_number, std::uint16_t data_length) {
    len = data_length;
    return Engine::instance().call(operation, pos.data(), data.data(), &len, key.data(), 255,
                                   key_number);
}

void Handle::set_path(const fs::path& path) {
    key.fill(0);
    std::string text = path.string();
    // At most 254 bytes of path fit, since the last byte must stay zero to end the text. A longer
    // path fails the test but is cut, so the copy stays within the buffer.
    if (text.size() >= key.size()) {
        ADD_FAILURE() << "a path longer than the key buffer: " << text;
        text.resize(key.size() - 1);
    }
    std::copy(text.begin(), text.end(), key.begin());
}

int Handle::open(const fs::path& path, std::int8_t mode) {
    set_path(path);
    return call(op::kOpen, mode, 0);
}

// The record overwrites whatever the last read left in data, and must fit in kCapacity bytes.
int Handle::insert(std::span<const std::uint8_t> record, std::int8_t key_number) {
    std::copy(record.begin(), record.end(), data.begin());
    return call(op::kInsert, key_number, std::uint16_t(record.size()));
}

int Handle::update(std::span<const std::uint8_t> record, std::int8_t key_number) {
    std::copy(record.begin(), record.end(), data.begin());
    return call(op::kUpdate, key_number, std::uint16_t(record.size()));
}

int Handle::get(std::uint16_t operation, std::int8_t key_number,
                std::span<const std::uint8_t> key_value, std::uint16_t capacity) {
    // Without a key value the key buffer stays as the previous call left it, which is how walks go
    // from one record to the next.
    if (!key_value.empty()) {
        key.fill(0);
        std::copy(key_value.begin(), key_value.end(), key.begin());
    }
    return call(operation, key_number, capacity);
}

Bytes le32(std::int32_t v) {
    auto u = std::uint32_t(v);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

// Text longer than width is cut: padded("PARIS", 3) gives "PAR", while a width of 7 adds two pad
// characters.
Bytes padded(std::string_view text, std::size_t width, char pad) {
    Bytes b(width, std::uint8_t(pad));
    std::copy_n(text.begin(), std::min(width, text.size()), b.begin());
    return b;
}

// An empty code falls back on the number's digits: for 42, bytes 0 to 5 hold "42" and four spaces,
// and bytes 6 to 9 hold 2A 00 00 00. The name takes bytes 13 to 32; what is not set below stays
// zero.
Bytes patient(std::int32_t number, std::string_view name, std::string_view code) {
    Bytes r(1010, 0);
    std::string c = code.empty() ? std::to_string(number) : std::string(code);
    Bytes code_bytes = padded(c, 6);
    std::copy(code_bytes.begin(), code_bytes.end(), r.begin());
    Bytes n = le32(number);
    std::copy(n.begin(), n.end(), r.begin() + 6);
    Bytes name_bytes = padded(name, 20);
    std::copy(name_bytes.begin(), name_bytes.end(), r.begin() + 13);
    for (std::size_t i = 536; i < 596; ++i) r[i] = ' ';
    r[438] = 'N';
    return r;
}

// Reverses le32, and needs four bytes from offset on. Each byte is widened to unsigned before its
// shift, so a high top byte doesn't overflow a signed int.
std::int32_t number_of(std::span<const std::uint8_t> r, std::size_t offset) {
    return std::int32_t(std::uint32_t(r[offset]) | std::uint32_t(r[offset + 1]) << 8 |
                        std::uint32_t(r[offset + 2]) << 16 | std::uint32_t(r[offset + 3]) << 24);
}

// The text length follows the number as two bytes, low one first: 300 characters give 2C 01. Texts
// must stay under 65536 bytes for it to hold.
Bytes notes(std::int32_t number, std::string_view text) {
    Bytes r = le32(number);
    r.push_back(std::uint8_t(text.size()));
    r.push_back(std::uint8_t(text.size() >> 8));
    r.insert(r.end(), text.begin(), text.end());
    return r;
}

Bytes city(std::string_view name, std::string_view post_code, std::size_t post_width) {
    Bytes r = padded(name, 30);
    Bytes p = padded(post_code, post_width);
    r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Any nonzero status ends the walk; one other than end of file also fails the test, though the
// numbers gathered so far are still returned.
std::vector<std::int32_t> walk_numbers(Handle& h, std::int8_t key, std::size_t offset,
                                       bool backwards) {
    std::vector<std::int32_t> numbers;
    int status = h.get(backwards ? op::kGetLast : op::kGetFirst, key);
    while (status == 0) {
        numbers.push_back(number_of(h.data, offset));
        status = h.get(backwards ? op::kGetPrevious : op::kGetNext, key);
    }
    EXPECT_EQ(status, st::kEndOfFile);
    return numbers;
}

std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Server ? "Server" : "Embedded";
}

void use_server(const fs::path& folder, int timeout_ms) {
    // The counter separates schemas within a process and the process id separates concurrent ones,
    // so a test can call this for several folders without sharing tables.
    static int count = 0;
    std::string schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(++count);
    write_file(folder / "ZWBTRSRV.INI", PrivateServer::instance().settings(schema, timeout_ms));
}

// A file that can't be opened reads as an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> folder_listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    // Directory iteration has no defined order, so sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zwbtr::testing
