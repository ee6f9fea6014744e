// What the library's tests share: the library loaded from the test folder
// (where its skin file lives), the picture libraries beside it, and files
// written through the platform.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "win/types.h"

namespace uikit32::test {

// The library's instance (loading it attaches it).
HINSTANCE Library();
// The Linux folder of the test program, which holds the library.
std::filesystem::path ProgramFolder();
std::filesystem::path FixturePath(std::string_view name);
std::filesystem::path ExpectedPath(std::string_view name);

// The skin file beside the library: written from text, read back, removed.
void WriteSkin(std::string_view text);
void WriteSkinFromFixture(std::string_view name);
std::string ReadSkin();
void RemoveSkin();
// Whole files through the platform (Windows paths).
void WriteWinFile(const std::string& path, std::string_view bytes);
std::string ReadWinFile(const std::string& path);
// Copies a fixture into the library's folder; its Windows path there.
std::string PlaceFixtureFile(std::string_view name);

// Unloads and loads the library's state again (detach, then attach), as a
// new process would find it.
bool Reattach();

// Puts the picture library "zwbmp32.dll" or "zwpict32.dll" beside the
// program, or takes it away.
void PlacePictureLibrary(const char* name, bool present);

// Every test starts from a clean screen and a library with default skin.
class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Picture tests: the test font, and the fixture "tile8.bmp" in the
// library's picture folder, where skin records name it.
class SkinPictureTest : public LibraryTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace uikit32::test
