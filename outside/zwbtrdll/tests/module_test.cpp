// "zwbtrdll.dll" as the workstation sees it: loaded by name, bound by
// ordinal, files named by Windows paths of the drive table.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "win/errors.h"
#include "win/files.h"
#include "win/modules.h"
#include "zw/paths.h"
#include "zwbtrdll.h"

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

// Calls go through the function pointers the library hands out, never straight to the engine. The
// pointers and buffers are shared by the calls of one test.
class Module : public ::testing::Test {
  protected:
    void SetUp() override {
        module = LoadLibrary("ZWBTRDLL.DLL");
        ASSERT_TRUE(module) << "the library is found without regard to case";
        // MAKEINTRESOURCE passes the ordinal where a name pointer is expected, so the lookup goes
        // by number.
        call = reinterpret_cast<zwbtrdll::CallProc>(
            GetProcAddress(module, MAKEINTRESOURCE(zwbtrdll::kOrdinalCall)));
        start = reinterpret_cast<zwbtrdll::StartProc>(
            GetProcAddress(module, MAKEINTRESOURCE(zwbtrdll::kOrdinalStart)));
        stop = reinterpret_cast<zwbtrdll::StopProc>(
            GetProcAddress(module, MAKEINTRESOURCE(zwbtrdll::kOrdinalStop)));
        ASSERT_TRUE(call && start && stop);
        // The results are ignored because the folders may be there already from an earlier test.
        CreateDirectory("C:\\ZENLA", nullptr);
        CreateDirectory("C:\\ZENLA\\DATAS", nullptr);
    }
    void TearDown() override {
        // TearDown runs even when an ASSERT ended SetUp early, so the handle may still be null.
        if (module) FreeLibrary(module);
    }
    int run(std::uint16_t operation, std::int8_t key_number, std::uint16_t length) {
        // The length goes both ways: the caller puts in the buffer size and finds the record
        // length in len afterwards.
        len = length;
        return call(operation, pos.data(), data.data(), &len, key.data(), 255, key_number);
    }
    // The text must be shorter than the 255-byte buffer so that a closing zero remains; no length
    // is checked here.
    void set_key(const std::string& text) {
        key.fill(0);
        std::memcpy(key.data(), text.data(), text.size());
    }

    HMODULE module = nullptr;
    zwbtrdll::CallProc call = nullptr;
    zwbtrdll::StartProc start = nullptr;
    zwbtrdll::StopProc stop = nullptr;
    // The library recognises an open file by this block, so the calls on one file must pass the
    // same one.
    std::array<std::uint8_t, 128> pos{};
    std::array<std::uint8_t, 255> key{};
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(2048);
    std::uint16_t len = 0;
};

TEST_F(Module, FilesOfTheDataFolderAreReachedThroughTheOrdinals) {
    EXPECT_NE(start("/P:2048"), 0);
    EXPECT_NE(start("/P:2048"), 0) << "started twice, at start-up and by the main window";

    // "OBSERVS.DAT": 6-byte fixed part, variable length, page 1024, key 0 binary.
    std::vector<std::uint8_t> spec(176, 0);
    // Two-byte values have the low byte first: 0x00, 0x04 is page size 1024. The head takes 16
    // bytes and each key another 16, so the key starts at 16 with position 1 (counted from 1) and
    // length 4.
    spec[0] = 6, spec[2] = 0x00, spec[3] = 0x04, spec[4] = 1, spec[10] = 1;
    spec[16] = 1, spec[18] = 4, spec[20] = 4;
    std::copy(spec.begin(), spec.end(), data.begin());
    set_key("C:\\ZENLA\\DATAS\\OBSERVS.DAT");
    ASSERT_EQ(run(op::kCreate, 0, 176), 0);
    auto linux_path = zw::to_linux_path("C:\\ZENLA\\DATAS\\OBSERVS.DAT");
    ASSERT_TRUE(linux_path);
    EXPECT_TRUE(std::filesystem::exists(*linux_path));

    set_key("c:\\zenla\\datas\\observs.dat");
    ASSERT_EQ(run(op::kOpen, 0, 0), 0);
    // Four bytes for number 42, two for the text length 5, then the text: 4 + 2 + 5 = 11. Passing
    // 11 leaves out the literal's closing zero.
    const char note[] = "\x2A\0\0\0\x05\0hello";
    std::memcpy(data.data(), note, 11);
    ASSERT_EQ(run(op::kInsert, 0, 11), 0);
    key.fill(0);
    key[0] = 0x2A;
    // The buffer offers 12 bytes and the record has 11, so it fits and len comes back as 11.
    ASSERT_EQ(run(op::kGetEqual, 0, 12), 0);
    EXPECT_EQ(len, 11);
    EXPECT_EQ(std::memcmp(data.data() + 6, "hello", 5), 0);

    // Stopping closes every file: the block no longer stands for one.
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(run(op::kGetEqual, 0, 12), st::kFileNotOpen);
    EXPECT_NE(stop(), 0);
    set_key("C:\\ZENLA\\DATAS\\MISSING.DAT");
    // After the stop an open still gets as far as looking for the file, without a new start.
    EXPECT_EQ(run(op::kOpen, 0, 0), st::kFileNotFound);
    set_key("Q:\\NO\\DRIVE.DAT");
    EXPECT_EQ(run(op::kOpen, 0, 0), st::kFileNotFound) << "no such drive";
    // Windows does not allow "|" in a file name, so the name itself is refused instead of being
    // reported as missing.
    set_key("C:\\ZENLA\\DATAS\\BAD|NAME.DAT");
    EXPECT_EQ(run(op::kOpen, 0, 0), st::kInvalidFileName);
}

TEST_F(Module, UnloadingTheLibraryClosesItsFiles) {
    std::vector<std::uint8_t> spec(176, 0);
    spec[0] = 4, spec[3] = 0x04, spec[4] = 1, spec[10] = 1, spec[16] = 1, spec[18] = 4,
    spec[20] = 6;
    std::copy(spec.begin(), spec.end(), data.begin());
    set_key("C:\\ZENLA\\DATAS\\PHOTOCAB.DAT");
    ASSERT_EQ(run(op::kCreate, 0, 176), 0);
    // The key buffer is not set again: the open relies on the create having left the path in it.
    ASSERT_EQ(run(op::kOpen, zwbtrdll::kOpenExclusive, 0), 0);
    // The file is still open exclusively here, on purpose: the unload has to release it.
    ASSERT_TRUE(FreeLibrary(module));
    module = LoadLibrary("zwbtrdll.dll");
    ASSERT_TRUE(module);
    // The old pointer leads into the unloaded library and must be fetched again. The new module
    // handle is the one TearDown frees; start and stop are not used after this.
    call = reinterpret_cast<zwbtrdll::CallProc>(
        GetProcAddress(module, MAKEINTRESOURCE(zwbtrdll::kOrdinalCall)));
    // A fresh block plays another caller; pos belonged to the earlier load. The key buffer still
    // holds the path.
    std::array<std::uint8_t, 128> other{};
    std::uint16_t zero = 0;
    EXPECT_EQ(call(op::kOpen, other.data(), data.data(), &zero, key.data(), 255,
                   zwbtrdll::kOpenExclusive),
              0)
        << "the exclusive open ended with the unload";
    call(op::kClose, other.data(), data.data(), &zero, key.data(), 255, 0);
}

TEST_F(Module, AnOpenDataFileCannotBeRenamedOrDeletedUntilClosed) {
    std::vector<std::uint8_t> spec(176, 0);
    spec[0] = 4, spec[3] = 0x04, spec[4] = 1, spec[10] = 1, spec[16] = 1, spec[18] = 4,
    spec[20] = 6;
    std::copy(spec.begin(), spec.end(), data.begin());
    set_key("C:\\ZENLA\\DATAS\\PHOTOS.DAT");
    ASSERT_EQ(run(op::kCreate, 0, 176), 0);
    ASSERT_EQ(run(op::kOpen, 0, 0), 0);

    // A rebuild renames the data file away and deletes it: while a workstation
    // holds the file, both must fail as sharing violations.
    EXPECT_FALSE(MoveFile("C:\\ZENLA\\DATAS\\PHOTOS.DAT", "C:\\ZENLA\\DATAS\\TEMP.$$$"));
    // The error code is read straight after the failed call, before another call can replace it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFile("C:\\ZENLA\\DATAS\\PHOTOS.DAT"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    HANDLE reader = CreateFile("C:\\ZENLA\\DATAS\\PHOTOS.DAT", GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "a copy that shares reading and writing may read it";
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);

    ASSERT_EQ(run(op::kClose, 0, 0), 0);
    // The same move and delete now succeed, which shows that the open alone stood in their way.
    // The delete also clears TEMP.$$$, since MoveFile does not overwrite an existing target.
    EXPECT_TRUE(MoveFile("C:\\ZENLA\\DATAS\\PHOTOS.DAT", "C:\\ZENLA\\DATAS\\TEMP.$$$"));
    EXPECT_TRUE(DeleteFile("C:\\ZENLA\\DATAS\\TEMP.$$$"));
}

} // namespace
