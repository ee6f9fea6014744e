// The workstation started on an installation whose patient file is missing:
// the question to create it, answered No and Yes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

// As the log of shown boxes writes it (line feed and backslashes escaped).
constexpr char kCreateQuestion[] =
    "The patient file cannot be found. Create a new, empty patient file?\\n"
    "C:\\\\ZENLA\\\\DATAS\\\\CLIENTS.DAT";

// The installation's patient file (the data folder's names as the set-up made them).
fs::path patient_file(const ProgramCase& c) {
    fs::path data = c.root() / "drive_c";
    for (const char* part : {"ZENLA", "DATAS"}) {
        fs::path found = data / part;
        for (const auto& entry : fs::directory_iterator(data)) {
            std::string name = entry.path().filename().string();
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (name == part) found = entry.path();
        }
        data = found;
    }
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (name == "CLIENTS.DAT") return entry.path();
    }
    return data / "CLIENTS.DAT";
}

// Start-up done: the main window is there and the program idle.
bool started(ProgramCase& c) {
    for (int tries = 0; tries < 400; ++tries) {
        if (c.wait_exit(0)) return false;
        if (c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"}) == 0 &&
            c.zwsend({"find", "ZENLA"}) == 0)
            return true;
        usleep(50000);
    }
    return false;
}

std::string btrtool_info(const fs::path& file) {
    fs::path tool = fs::canonical("/proc/self/exe").parent_path() / "btrtool";
    std::string command = "'" + tool.string() + "' info '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 1024> buffer;
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

TEST(PatientFileAtStart, MissingFileIsCreatedOnlyWhenTheUserSaysYes) {
    for (const char* answer : {"IDNO", "IDYES"}) {
        SCOPED_TRACE(answer);
        ProgramCase c(std::string("patient_file_") + answer);
        ASSERT_TRUE(c.install());
        fs::path file = patient_file(c);
        ASSERT_TRUE(fs::exists(file)) << "the set-up made one";
        fs::remove(file);
        c.answer(std::string("box ") + answer + " CLIENTS.DAT");
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(started(c));
        auto shown = c.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, kCreateQuestion);
        EXPECT_EQ(shown[0].caption, "PELVAR - Lumoray");
        EXPECT_FALSE(c.wait_exit(0)) << "the program runs on";
        if (std::string(answer) == "IDNO") {
            EXPECT_FALSE(fs::exists(patient_file(c)));
        } else {
            EXPECT_EQ(btrtool_info(patient_file(c)),
                      "CLIENTS.DAT: record length 1010, page size 1536, 3 keys, 0 records, file "
                      "flags 0 (fixed-length)\n"
                      "  key 0: position 7, length 4, flags 4 (binary, unique)\n"
                      "  key 1: position 14, length 20, flags 3 (string, duplicates, modifiable)\n"
                      "  key 2: position 1, length 6, flags 2 (string, unique, modifiable)\n");
        }
    }
}

} // namespace
