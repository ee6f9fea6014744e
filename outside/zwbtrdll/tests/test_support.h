// Helpers of the record manager's tests: a folder per test, a position block
// with its buffers, the workstation's records, and a second workstation.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "btrtool_peer.h"
#include "zwbtr/engine.h"
#include "zwbtr/file_spec.h"
#include "zwbtrdll.h"

namespace zwbtr::testing {

namespace fs = std::filesystem;
namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;
using Bytes = std::vector<std::uint8_t>;

// An empty folder of its own for the running test.
fs::path fresh_folder();

// The descriptions (record length, page size, keys) of the workstation's
// files, by layout name ("clients").
const FileSpec& spec_of(std::string_view layout);
Bytes spec_bytes(const FileSpec& spec); // the 176-byte data buffer of create
int create_file(const fs::path& path, const FileSpec& spec, std::int8_t mode = 0);

// A position block with its data and key buffers, as a caller keeps them.
class Handle {
  public:
    static constexpr std::uint16_t kCapacity = 4096;

    std::array<std::uint8_t, zwbtrdll::kPositionBlockSize> pos{};
    std::array<std::uint8_t, 255> key{};
    Bytes data = Bytes(kCapacity);
    std::uint16_t len = 0;

    int call(std::uint16_t operation, std::int8_t key_number, std::uint16_t data_length);
    // The path text of an open or create in the key buffer.
    void set_path(const fs::path& path);
    int open(const fs::path& path, std::int8_t mode = 0);
    int close() { return call(op::kClose, 0, 0); }
    int insert(std::span<const std::uint8_t> record, std::int8_t key_number = 0);
    int update(std::span<const std::uint8_t> record, std::int8_t key_number = 0);
    int remove() { return call(op::kDelete, 0, 0); }
    // A get operation with the key value put in the key buffer first (the
    // rest of the buffer zeroed); capacity is the data length passed.
    int get(std::uint16_t operation, std::int8_t key_number,
            std::span<const std::uint8_t> key_value = {}, std::uint16_t capacity = kCapacity);
    int step(std::uint16_t operation, std::uint16_t capacity = kCapacity) {
        return call(operation, 0, capacity);
    }
    Bytes record() const { return Bytes(data.begin(), data.begin() + len); }
};

// Records of the workstation's files.
Bytes le32(std::int32_t v);
Bytes padded(std::string_view text, std::size_t width, char pad = ' ');
Bytes patient(std::int32_t number, std::string_view name, std::string_view code = {});
std::int32_t number_of(std::span<const std::uint8_t> record, std::size_t offset = 6);
Bytes notes(std::int32_t number, std::string_view text);
Bytes city(std::string_view name, std::string_view post_code, std::size_t post_width = 5);

// Every record along a key (get first, then get next), by the number at offset.
std::vector<std::int32_t> walk_numbers(Handle& h, std::int8_t key, std::size_t offset = 6,
                                       bool backwards = false);

// Another workstation: btrtool's shell in a process of its own.
using btrtool_test::Peer;

// Each test starts with a folder of its own and ends with every file of this
// workstation closed.
class RecordManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fresh_folder();
        Engine::instance().set_lock_wait(std::chrono::milliseconds(2000));
    }
    void TearDown() override { Engine::instance().stop(); }
    fs::path path(std::string_view name) const { return folder / name; }

    fs::path folder;
};

// Where a test's data folder keeps its files: embedded files, or tables of
// the tests' private database server (a settings file in the folder names
// it, with a schema of the test's own).
enum class Backend { Embedded, Server };
std::string backend_name(const ::testing::TestParamInfo<Backend>& info);
void use_server(const fs::path& folder, int timeout_ms = 3000);

// A test run once on each back-end.
class BackendTest : public RecordManagerTest, public ::testing::WithParamInterface<Backend> {
  protected:
    void SetUp() override {
        RecordManagerTest::SetUp();
        if (on_server()) use_server(folder);
    }
    bool on_server() const { return GetParam() == Backend::Server; }
};

#define ZWBTR_ON_BOTH_BACKENDS(suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Backends, suite,                                                      \
                             ::testing::Values(Backend::Embedded, Backend::Server), backend_name)

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, std::string_view bytes);
std::vector<std::string> folder_listing(const fs::path& folder);

} // namespace zwbtr::testing
