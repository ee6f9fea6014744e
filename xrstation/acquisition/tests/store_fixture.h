// A workstation context of its own with the image roots on drive C: of the
// test's root, the English language library for the messages, and helpers
// for hand-over bitmaps, folders and the records of the index.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "radio_info.h"
#include "win/types.h"
#include "workstation_context_layout.h"

namespace store_test {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Frees every list of the index with the bitmaps of its records.
    void release_index();
    // The records of one list of the index, by value.
    std::vector<RadioInfo> xrays(int quadrant, int tooth) const;
    std::vector<RadioInfo> stills(int quadrant, int tooth) const;
    // Every radiograph record of the index.
    std::vector<RadioInfo> all_xrays() const;

    // Puts a new bitmap into the hand-over (the previous one freed).
    void hand_over(HGLOBAL dib);

    // The patient's radiograph folder on Linux, and a file of it.
    std::filesystem::path xray_folder() const;
    std::filesystem::path xray_file(const std::string& name) const { return xray_folder() / name; }
    std::string windows_xray_file(const std::string& name) const;

    // A 48 x 32 radiograph written by the file library into the patient's
    // folder as `name`, for the tooth's FDI digits, with its first text.
    void store_radiograph(const char* name, const char* tooth, const char* text1 = "Contr\xF4le");

    // The interface language code ("FRA", "ENG"...).
    static void set_language(const char* code);

    std::unique_ptr<WorkstationContext> context_;
    std::filesystem::path roots_; // Linux folder of C:\STORE
    HWND mouth_{};
    std::size_t blocks_ = 0;
};

// An 8-bit grey packed bitmap whose pixel (x, y) from the top is
// grey_at(x, y); resolution in pixels per metre (0: none).
HGLOBAL grey_dib(int width, int height, std::int32_t pels_per_metre = 0);
std::uint8_t grey_at(int x, int y);

// The text of a fixed-size field up to its terminator.
template <std::size_t N>
std::string text_of(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n]) ++n;
    return std::string(field, n);
}

// A copy of a field of a packed record, for the test macros, which bind
// references.
template <class T>
T value_of(T value) {
    return value;
}

// A Windows path's Linux file.
std::filesystem::path linux_of(const std::string& windows_path);

} // namespace store_test
