// Opens arbitrary bytes as a record-manager file and runs every kind of
// operation on it. An input whose first byte is 0 is the file itself; any
// other input is a list of patches (3-byte offset, 1-byte value) over a
// valid file, so that the fuzzer also reaches past SQLite's own checks.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zwbtr/engine.h"
#include "zwbtr/file_spec.h"
#include "zwbtrdll.h"

namespace {

namespace fs = std::filesystem;
namespace op = zwbtrdll::op;
using zwbtr::Engine;

// The position block and both buffers keep what the previous call left in them, and later
// operations build on that.
struct Block {
    std::array<std::uint8_t, 128> pos{};
    std::array<std::uint8_t, 255> key{};
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(2048);
    std::uint16_t len = 0;
    int call(std::uint16_t o, std::int8_t k, std::uint16_t n) {
        len = n;
        return Engine::instance().call(o, pos.data(), data.data(), &len, key.data(), 255, k);
    }
};

// The fuzzer's own folder, removed when it ends.
struct WorkFolder {
    fs::path path;
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

fs::path work_folder() {
    // Built on first use and removed at normal exit; the process id in the name keeps fuzzers
    // running side by side apart.
    static WorkFolder folder{[] {
        // Memory-backed when there is such a folder: every write is synced.
        fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path f = base / ("zwbtr-fuzz-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }()};
    return folder.path;
}

void set_path(Block& b, const fs::path& p) {
    // The zeros clear the previous key and end the path text, so the path must be shorter than the
    // 255-byte buffer.
    b.key.fill(0);
    std::string text = p.string();
    std::copy(text.begin(), text.end(), b.key.begin());
}

std::string make_template() {
    fs::path file = work_folder() / "TEMPLATE.DAT";
    zwbtr::FileSpec spec;
    spec.record_length = 40;
    spec.page_size = 1024;
    spec.file_flags = 1;
    // Positions count from 1, so the keys start at offsets 0, 4 and 14. The first is unique and
    // binary, the second takes duplicates, the third is unique; the last two are modifiable.
    spec.keys = {{1, 4, 4}, {5, 10, 3}, {15, 6, 2}};
    Block b;
    spec.write(b.data);
    set_path(b, file);
    b.call(op::kCreate, 0, 176);
    b.call(op::kOpen, 0, 0);
    for (int n = 1; n <= 40; ++n) {
        std::vector<std::uint8_t> r(40 + n % 7, ' ');
        // Little-endian and different for each record: n = 40 gives 1480, stored as C8 05 00 00.
        // The letter set next has five values, so the second key gets duplicates.
        for (int i = 0; i < 4; ++i) r[i] = std::uint8_t((n * 37) >> (8 * i));
        r[5] = std::uint8_t('A' + n % 5);
        std::string code = std::to_string(n);
        std::copy(code.begin(), code.end(), r.begin() + 14);
        std::copy(r.begin(), r.end(), b.data.begin());
        b.call(op::kInsert, 0, std::uint16_t(r.size()));
    }
    b.call(op::kClose, 0, 0);
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(file);
    return s.str();
}

void exercise(const fs::path& file) {
    Block b;
    set_path(b, file);
    if (b.call(op::kOpen, 0, 0) != 0) return;
    b.call(op::kStat, 0, 2048);
    // Little-endian key count from the stat reply (03 00 is 3). A damaged file may announce any
    // number, hence the limit of four in the key loop.
    int keys = b.len >= 6 ? (b.data[4] | b.data[5] << 8) : 0;
    int s = b.call(op::kStepFirst, 0, 2048);
    for (int i = 0; s == 0 && i < 60; ++i) s = b.call(op::kStepNext, 0, 2048);
    b.call(op::kStepLast + op::kWaitLock, 0, 2048);
    b.call(op::kStepPrevious, 0, 2048);
    for (int k = 0; k < keys && k < 4; ++k) {
        s = b.call(op::kGetFirst, std::int8_t(k), 2048);
        for (int i = 0; s == 0 && i < 20; ++i) s = b.call(op::kGetNext, std::int8_t(k), 2048);
        b.call(op::kGetLast + op::kKeyOnly, std::int8_t(k), 0);
        b.call(op::kGetGreaterOrEqual + op::kNoWaitLock, std::int8_t(k), 2048);
        b.call(op::kGetPosition, 0, 2048);
        b.call(op::kGetDirect, std::int8_t(k), 2048);
    }
    b.call(op::kStepFirst, 0, 2048);
    // Kept apart because each call overwrites len; update and insert both write the length read
    // here.
    std::uint16_t length = b.len;
    b.call(op::kUpdate, 0, length);
    b.call(op::kInsert, 0, length);
    b.call(op::kDelete, 0, 0);
    b.call(op::kUnlock, 0, 0);
    b.call(op::kClose, 0, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string valid = make_template();
    std::string bytes;
    if (size > 0 && data[0] == 0) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        bytes = valid;
        for (std::size_t i = 0; i + 4 <= size; i += 4) {
            // The modulo keeps each patch inside the file: 05 01 00 is offset 261 if the file is
            // longer than that. One to three leftover bytes are ignored, and an empty input leaves
            // the template unpatched.
            std::size_t offset = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % bytes.size();
            bytes[offset] = char(data[i + 3]);
        }
    }
    fs::path file = work_folder() / "FUZZ.DAT";
    {
        // The inner scope closes the stream, so all bytes are written before the engine opens the
        // file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    exercise(file);
    // Drops whatever this input left open before its file is removed.
    Engine::instance().stop();
    std::error_code ec;
    fs::remove(file, ec);
    // A journal left behind could be rolled back by SQLite into the next input's file, which has
    // the same name.
    fs::remove(work_folder() / "FUZZ.DAT-journal", ec);
    return 0;
}
