// The mail library hands copies of the files, under the names given, to
// the mail program found first on PATH; a recording xdg-email stands in for it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mail_handover.h"
#include "win/files.h"
#include "zw/paths.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode and keeps zero bytes, which the attachment's content contains.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a private folder with "bin", searched first on PATH, and "record", where the
// fake xdg-email leaves its traces. The code under test still uses the real temporary folder, so
// what a test puts there is outside the reach of TearDown's remove_all.
class MailLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/mapi32-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        dir_ = pattern;
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "record");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Put in front of the old PATH, not in its place, because the fake script still needs cp
        // from the system.
        setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
        setenv("MAPI_TEST_RECORD", (dir_ / "record").c_str(), 1);
        char temp[260] = {};
        GetTempPath(sizeof temp, temp);
        temp_ = zw::to_linux_path(temp).value();
        fs::create_directories(temp_);
        // Relies on GetTempPath ending its answer with a backslash.
        source_windows_ = std::string(temp) + "mail-source.tif";
        // The length 9 is given because the content has a zero byte after "II*"; without it the
        // string would stop at three bytes.
        std::ofstream(zw::to_linux_path(source_windows_).value(), std::ios::binary)
            << std::string("II*\0bytes", 9);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        // Otherwise the exit status set by one test would make the fake program fail in the next.
        unsetenv("MAPI_TEST_EXIT");
        fs::remove_all(dir_);
    }
    // An xdg-email that writes its arguments one a line and copies each
    // attachment beside them while it runs.
    void install_recorder() {
        const fs::path script = dir_ / "bin" / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "out=\"$MAPI_TEST_RECORD\"\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out/args\"; done\n"
                                 "while [ $# -gt 0 ]; do\n"
                                 "  if [ \"$1\" = --attach ]; then cp \"$2\" \"$out/\"; shift; fi\n"
                                 "  shift\n"
                                 "done\n"
                                 "exit ${MAPI_TEST_EXIT:-0}\n";
        // Without the execute permission the script could not be started.
        fs::permissions(script, fs::perms::owner_all);
    }
    // Gives an empty list when the script never ran, since the file "args" does not exist then.
    std::vector<std::string> recorded_args() {
        std::ifstream in(dir_ / "record" / "args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_, temp_;
    std::string old_path_, source_windows_;
};

TEST_F(MailLibrary, TheMailProgramGetsACopyUnderTheNameGiven) {
    install_recorder();
    EXPECT_EQ(mapi32::send_documents({{source_windows_, "012Pr.TIF"}}), mapi32::kSuccess);
    const auto args = recorded_args();
    // The script's "$@" leaves out the program name, so one attachment makes two lines: the option
    // and the path.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "--attach");
    EXPECT_EQ(fs::path(args[1]).filename(), "012Pr.TIF");
    EXPECT_TRUE(fs::path(args[1]).parent_path().filename().string().starts_with("ZMAPI-"));
    // Compares the copy the script took while it ran, which proves the file was complete and
    // readable by then.
    EXPECT_EQ(read_all(dir_ / "record" / "012Pr.TIF"), std::string("II*\0bytes", 9));
}

TEST_F(MailLibrary, SplitsTheListsAtTheDelimiter) {
    const auto d = mapi32::split_documents(";", "C:\\A\\1.TIF;C:\\B\\2.JPG", "one.TIF");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].name, "one.TIF");
    EXPECT_EQ(d[1].name, "2.JPG") << "a missing name is the path's last part";
    EXPECT_TRUE(mapi32::split_documents(";", "", "").empty());
}

// The first three cases use a source that exists, so only the name can cause the refusal; the last
// has a good name, so only the path can. The recorder is installed so that a wrongly started mail
// program would leave a trace.
TEST_F(MailLibrary, RefusesWhatCannotBeAttached) {
    install_recorder();
    struct Case {
        const char* what;
        std::string path, name;
        std::uint32_t answer;
    } cases[] = {
        {"a name with a folder", source_windows_, "..\\x.TIF", mapi32::kAttachmentOpenFailure},
        {"a name climbing up", source_windows_, "..", mapi32::kAttachmentOpenFailure},
        {"a slash in the name", source_windows_, "a/b", mapi32::kAttachmentOpenFailure},
        {"a missing file", "C:\\NOWHERE\\x.TIF", "x.TIF", mapi32::kAttachmentNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mapi32::send_documents({{c.path, c.name}}), c.answer);
    }
    EXPECT_TRUE(recorded_args().empty()) << "the mail program is never started";
}

TEST_F(MailLibrary, AFailingOrMissingMailProgramIsAnError) {
    // PATH holds only the test's folder: no xdg-email at all.
    setenv("PATH", (dir_ / "bin").c_str(), 1);
    // The script is not installed yet, so the search of PATH ends in ENOENT, which is answered
    // apart from other failures.
    EXPECT_EQ(mapi32::send_documents({{source_windows_, "1.TIF"}}), mapi32::kNotSupported);
    setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
    install_recorder();
    // Any nonzero exit status gives kFailure; 3 is just an example.
    setenv("MAPI_TEST_EXIT", "3", 1);
    EXPECT_EQ(mapi32::send_documents({{source_windows_, "1.TIF"}}), mapi32::kFailure);
}

TEST_F(MailLibrary, MessageFoldersOlderThanADayGoAtTheNextCall) {
    install_recorder();
    const fs::path old_folder = temp_ / "ZMAPI-old000";
    const fs::path new_folder = temp_ / "ZMAPI-new000";
    const fs::path other = temp_ / "KEEPME-old";
    for (const auto& f : {old_folder, new_folder, other}) fs::create_directories(f);
    const auto two_days_ago = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // The times are set after the folders are created, as creation gives them the current time.
    // new_folder keeps that time and so lies within the 24 hours.
    fs::last_write_time(old_folder, two_days_ago);
    // Just as old as old_folder, so only its name can save it from the sweep.
    fs::last_write_time(other, two_days_ago);
    EXPECT_EQ(mapi32::send_documents({{source_windows_, "1.TIF"}}), mapi32::kSuccess);
    EXPECT_FALSE(fs::exists(old_folder));
    EXPECT_TRUE(fs::exists(new_folder));
    EXPECT_TRUE(fs::exists(other)) << "only message folders";
    // These two lie in the real temporary folder and survive the call, so the test removes them
    // itself.
    fs::remove_all(new_folder);
    fs::remove_all(other);
}

} // namespace
