/*
 * Brings the library to the same starting state around each test and moves files in and out of its
 * folder. LibraryTest::SetUp resets the screen, removes the skin file and then calls Reattach(),
 * in that order, so the control classes are registered with no skin present. A test that wants a
 * skin writes it afterwards and calls Reattach() again. Fixtures are read from Linux paths with
 * streams, while the library's own files go through the platform's calls with Windows paths.
 */
#include "library_fixture.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "frame.h"
#include "library_paths.h"
#include "library_state.h"
#include "skin_file.h"
#include "win/files.h"
#include "win/modules.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// Follows the link to the running program, so the result does not depend on the current directory.
std::filesystem::path self_folder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The picture libraries sit beside the program from the start.
class PictureLibraries : public ::testing::Environment {
  public:
    void SetUp() override {
        PlacePictureLibrary("zwbmp32.dll", true);
        PlacePictureLibrary("zwpict32.dll", true);
    }
};
// Initialised before main, so the environment is registered when the tests start. GoogleTest owns
// the object and deletes it.
const auto* environment = ::testing::AddGlobalTestEnvironment(new PictureLibraries);

} // namespace

HINSTANCE Library() {
    return GetModuleHandle("uikit32.dll");
}

std::filesystem::path ProgramFolder() {
    return self_folder();
}

std::filesystem::path FixturePath(std::string_view name) {
    return std::filesystem::path(UIKIT32_TEST_SOURCE_DIR) / "fixtures" / name;
}

std::filesystem::path ExpectedPath(std::string_view name) {
    return std::filesystem::path(UIKIT32_TEST_SOURCE_DIR) / "expected" / name;
}

void WriteWinFile(const std::string& path, std::string_view bytes) {
    HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT leaves just this function; the caller goes on.
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
    ASSERT_EQ(written, bytes.size());
}

// A missing file and an empty one both give an empty string.
std::string ReadWinFile(const std::string& path) {
    HANDLE f = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty()) ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(f);
    // Cuts the string to what was really read, so a short read leaves no zero bytes at the end.
    bytes.resize(got);
    return bytes;
}

std::string PlaceFixtureFile(std::string_view name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    auto path = LibraryFolder() + std::string(name);
    WriteWinFile(path, s.str());
    return path;
}

void WriteSkin(std::string_view text) {
    WriteWinFile(SkinIniPath(), text);
}

void WriteSkinFromFixture(std::string_view name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    WriteSkin(s.str());
}

std::string ReadSkin() {
    return ReadWinFile(SkinIniPath());
}

void RemoveSkin() {
    DeleteFile(SkinIniPath().c_str());
}

// Works inside the same process: the classes are unregistered first, the library's globals go back
// to their defaults, then the classes are registered again. False means that the registration
// failed.
bool Reattach() {
    HINSTANCE instance = Library();
    UnregisterControlClasses();
    BackgroundsOn = 0;
    IconTheme = 1;
    TooltipsEnabled = 1;
    return RegisterControlClasses(instance) != 0;
}

void PlacePictureLibrary(const char* name, bool present) {
    auto target = self_folder() / name;
    // Takes the error in place of an exception.
    std::error_code ec;
    if (present)
        std::filesystem::copy_file(std::filesystem::path(UIKIT32_BIN_DIR) / name, target,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    else
        std::filesystem::remove(target, ec);
}

void LibraryTest::SetUp() {
    ASSERT_TRUE(Library());
    zw::test::reset();
    zw::test::set_screen(1024, 768, 32);
    RemoveSkin();
    ASSERT_TRUE(Reattach());
}

void LibraryTest::TearDown() {
    zw::test::reset();
    RemoveSkin();
}

void SkinPictureTest::SetUp() {
    LibraryTest::SetUp();
    zw::gdi::use_test_font(true);
    CreateDirectory((LibraryFolder() + "bmp").c_str(), nullptr);
    // The fixture goes into the library's folder first and is copied from there into "bmp".
    WriteWinFile(LibraryFolder() + "bmp\\tile8.bmp", ReadWinFile(PlaceFixtureFile("tile8.bmp")));
}

void SkinPictureTest::TearDown() {
    DeleteFile((LibraryFolder() + "bmp\\tile8.bmp").c_str());
    zw::gdi::use_test_font(false);
    LibraryTest::TearDown();
}

} // namespace uikit32::test
