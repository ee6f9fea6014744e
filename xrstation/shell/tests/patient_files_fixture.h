// A test data folder of its own for each test, the English language library
// as the program's, and the means to look at the record-manager files from
// outside: btrtool, run as another process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "btrtool_peer.h"
#include "patient_record.h"
#include "zw/ui_script.h"

namespace patient_files_test {

// The message boxes shown since the test began.
std::vector<zw::ui::Record> boxes();

using btrtool_test::btrtool;
using btrtool_test::program_folder;

// The current patient's number, as a value (the record is packed).
std::int32_t current_number();

PatientRecord patient(std::int32_t number, std::string_view name, std::string_view first_name = "",
                      std::string_view code = "");

using btrtool_test::Peer;

class PatientFiles : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The data folder's file as a Linux path.
    std::filesystem::path linux_file(std::string_view name) const;
    // "CLIENTS.DAT" made as the program makes it, holding `records`.
    void make_patient_file(const std::vector<PatientRecord>& records);
    // The stored record (read with the file opened and closed around it), or
    // one with number 0 when there is none; the current patient is kept.
    PatientRecord stored(std::int32_t number);
    void make_alias_index(const std::vector<std::pair<std::string, std::int32_t>>& aliases);

    std::string folder_; // Windows path with its backslash
};

} // namespace patient_files_test
