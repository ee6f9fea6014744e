/*
 * Gives each test a data folder of its own with real record files in it, and puts the program's
 * global state in a known condition. SetUp empties the folder and points the program at it, the
 * make functions write files there through the record engine, and TearDown resets the file access.
 * stored() reads a patient back through the program's own reading functions, so it passes through
 * the shared current patient and has to restore it.
 */
#include "patient_files_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "alias_index.h"
#include "patient_store.h"
#include "program_state.h"
#include "record_file_access.h"
#include "win/files.h"
#include "win/modules.h"
#include "zw/paths.h"
#include "zw/test_input.h"

extern char** environ;

namespace patient_files_test {

namespace fs = std::filesystem;

std::vector<zw::ui::Record> boxes() {
    std::vector<zw::ui::Record> shown;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) shown.push_back(r);
    return shown;
}

std::int32_t current_number() {
    return CurrentPatient.patient.number;
}

// Text fields are padded with blanks and longer values are cut to the field. The code is copied as
// given, so a caller who wants it right-aligned must pass the blanks. The payer's number is not
// set here; tests that rely on it set it themselves.
PatientRecord patient(std::int32_t number, std::string_view name, std::string_view first_name,
                      std::string_view code) {
    PatientRecord r{};
    // Blanks go in first because they cover number fields too, which are then overwritten. From
    // `practice` onwards the record stays zero.
    std::memset(&r, ' ', offsetof(PatientRecord, practice));
    std::memcpy(r.code, code.data(), std::min(code.size(), sizeof r.code));
    r.patient.number = number;
    std::memcpy(r.patient.name, name.data(), std::min(name.size(), sizeof r.patient.name));
    std::memcpy(r.patient.first_name, first_name.data(),
                std::min(first_name.size(), sizeof r.patient.first_name));
    return r;
}

void PatientFiles::SetUp() {
    // Locks held elsewhere are waited for a short while, before the engine starts.
    setenv("ZWBTRDLL_LOCK_WAIT_MS", "100", 0);
    zw::test::reset();
    zw::ui::clear();
    if (!Modules.language) Modules.language = LoadLibrary("XRRESEN.DLL");
    ASSERT_TRUE(Modules.language);
    std::strcpy(MessageCaption, "PELVAR - Lumoray");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together make the folder name. Parameterised tests have slashes in
    // theirs, which would otherwise split it into nested folders.
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    CreateDirectory("C:\\STORE", nullptr);
    folder_ = "C:\\STORE\\" + name + "\\";
    fs::path linux = *zw::to_linux_path(folder_);
    // Files left by an earlier run would change the next free numbers, so the folder is emptied
    // before the test.
    fs::remove_all(linux);
    fs::create_directories(linux);
    // The length must be strictly smaller, to leave room for the terminating zero of the copy
    // below.
    ASSERT_LT(folder_.size(), sizeof DataFolder);
    std::strcpy(DataFolder, folder_.c_str());
    ClearCurrentPatient();
    PatientStepOrder = 0;
}

void PatientFiles::TearDown() {
    ResetPatientFileAccess();
    zw::ui::clear();
}

fs::path PatientFiles::linux_file(std::string_view name) const {
    return *zw::to_linux_path(folder_ + std::string(name));
}

// Returns a zeroed record when the number is not found, so tests check for number 0. It opens and
// closes the patient file itself, so call it when the card is no longer up.
PatientRecord PatientFiles::stored(std::int32_t number) {
    const PatientRecord current = CurrentPatient;
    PatientRecord found{};
    EXPECT_EQ(OuvreClients(), 1);
    if (ReadPatientByNumber(number)) found = CurrentPatient;
    FermeClients();
    // The read went through CurrentPatient, so without this a mere check would change the patient
    // the test is working on.
    CurrentPatient = current;
    return found;
}

void PatientFiles::make_patient_file(const std::vector<PatientRecord>& records) {
    PositionBlock block{};
    std::string path = folder_ + "CLIENTS.DAT";
    std::filesystem::remove(linux_file("CLIENTS.DAT"));
    ASSERT_EQ(CreateRecordFile(block, path, kPatientFileSpec), 0);
    ASSERT_EQ(OpenRecordFile(block, path), 0);
    // Taken by copy because the engine is given a writable pointer to the record.
    for (PatientRecord r : records) {
        WORD length = sizeof r;
        char key[20] = {};
        ASSERT_EQ(BtrieveCall(zwbtrdll::op::kInsert, block.data(), &r, &length, key, 0), 0);
    }
    WORD length = 0;
    BtrieveCall(zwbtrdll::op::kClose, block.data(), nullptr, &length, nullptr, 0);
}

void PatientFiles::make_alias_index(
    const std::vector<std::pair<std::string, std::int32_t>>& aliases) {
    PositionBlock block{};
    std::string path = folder_ + "CliIdx.dat";
    std::filesystem::remove(linux_file("CliIdx.dat"));
    ASSERT_EQ(CreateRecordFile(block, path, kAliasIndexSpec), 0);
    ASSERT_EQ(OpenRecordFile(block, path), 0);
    for (const auto& [alias, number] : aliases) {
        AliasRecord r{};
        // One byte less than the field, so that a long alias still ends in a zero from the
        // initialised record.
        std::memcpy(r.alias, alias.data(), std::min(alias.size(), sizeof r.alias - 1));
        r.number = number;
        WORD length = sizeof r;
        char key[256] = {};
        ASSERT_EQ(BtrieveCall(zwbtrdll::op::kInsert, block.data(), &r, &length, key, 0), 0);
    }
    WORD length = 0;
    BtrieveCall(zwbtrdll::op::kClose, block.data(), nullptr, &length, nullptr, 0);
}

} // namespace patient_files_test
