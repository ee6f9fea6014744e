// The server back-end on its own: where files live, hostile names and keys,
// settings that must not be used, and a server that is down or goes down.
#include <libpq-fe.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "commands.h"
#include "private_server.h"
#include "test_support.h"
#include "values.h"
#include <sstream>

namespace zwbtr::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Points the test's data folder at the private server before the test body runs, so files made
// through path() live in the database. The server is shared by the tests of the process, which is
// why a test that stops it must not leave it down for the next one.
class Server : public RecordManagerTest {
  protected:
    void SetUp() override {
        RecordManagerTest::SetUp();
        use_server(folder, kTimeoutMs);
    }
    void TearDown() override {
        RecordManagerTest::TearDown();
        // Returns at once when the server is already up, so this costs nothing after a test that
        // left it alone.
        PrivateServer::instance().start(); // whatever the test did to it
    }
    // Another data folder on the same server (a schema of its own).
    fs::path other_folder(const std::string& name) {
        fs::path f = folder / name;
        fs::create_directories(f);
        use_server(f, kTimeoutMs);
        return f;
    }
    static constexpr int kTimeoutMs = 1500;
};

TEST_F(Server, FilesLiveOnTheServerAndAreFoundInAnyCase) {
    ASSERT_EQ(create_file(path("Clients.dat"), spec_of("clients")), 0);
    EXPECT_EQ(folder_listing(folder), std::vector<std::string>{"ZWBTRSRV.INI"})
        << "nothing is written into the shared folder";
    Handle h;
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    ASSERT_EQ(h.insert(patient(7, "DURAND")), 0);
    // A second open under another spelling, while h is still open, must reach the same file: it
    // reads the record h has just inserted.
    Handle lower;
    ASSERT_EQ(lower.open(path("clients.DAT")), 0);
    ASSERT_EQ(lower.get(op::kGetEqual, 0, le32(7)), 0);
    EXPECT_EQ(lower.record(), patient(7, "DURAND"));
    Handle missing;
    EXPECT_EQ(missing.open(path("OBSERVS.DAT")), st::kFileNotFound);
    EXPECT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients"), zwbtrdll::kCreateNew),
              st::kFileExists);
    // This answer depends on h and lower still being open; closing them earlier would change what
    // the line tests.
    EXPECT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), st::kFileLocked)
        << "a file open here is never replaced";
}

// Works in two passes: the first creates and fills one file per name, the second reopens them all.
// Damage done by a later name to an earlier file shows only in the second pass.
TEST_F(Server, HostileNamesAndKeysNeverChangeWhatAStatementDoes) {
    // Names with quotes, semicolons, SQL, Windows-1252 accents (é = 0xE9,
    // À = 0xC0) and a long one, each a file of its own.
    const std::string names[] = {
        "QUOTE'S.DAT",
        "X\"; DROP TABLE files; --.DAT",
        "'); DELETE FROM files; --.DAT",
        std::string("D\xC9J\xC0.DAT"),
        // As long as the key buffer lets a path be.
        std::string(std::max<int>(8, 250 - int(path("").string().size())), 'N') + ".DAT",
    };
    std::set<std::string> made;
    // Advances by 10 per file, so the files hold 1 and 2, 11 and 12, 21 and 22 and so on; a record
    // that landed in the wrong file is recognised by its number.
    int number = 1;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(create_file(path(name), spec_of("clients")), 0);
        Handle h;
        ASSERT_EQ(h.open(path(name)), 0);
        // Keys with the same characters: the name key and the code key.
        ASSERT_EQ(h.insert(patient(number, "O'Brien'; --", "a';--")), 0);
        ASSERT_EQ(h.insert(patient(number + 1, std::string("\xC9LO\xCF\"SE"), "\"x\";")), 0);
        // Searching by the same text proves that the key was stored as given, not merely that the
        // insert was accepted. Keys are padded to their full length, 20 bytes for the name and 6
        // for the code.
        ASSERT_EQ(h.get(op::kGetEqual, 1, padded("O'Brien'; --", 20)), 0);
        EXPECT_EQ(number_of(h.data), number);
        ASSERT_EQ(h.get(op::kGetEqual, 2, padded("\"x\";", 6)), 0);
        EXPECT_EQ(number_of(h.data), number + 1);
        ASSERT_EQ(h.close(), 0);
        number += 10;
    }
    // Every file is still there with exactly its own two records, and the
    // accented name is found in another case.
    number = 1;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Handle h;
        ASSERT_EQ(h.open(path(name)), 0);
        EXPECT_EQ(walk_numbers(h, 0), (std::vector<std::int32_t>{number, number + 1}));
        number += 10;
    }
    // 0xE9 and 0xE0 are the lower case of 0xC9 and 0xC0 in Windows-1252, so folding ASCII letters
    // alone would not find this file.
    Handle folded;
    EXPECT_EQ(folded.open(path(std::string("d\xE9j\xE0.dat"))), 0);
}

TEST_F(Server, SettingsThatMustNotBeUsedAnswer95AndNothingElse) {
    PrivateServer& server = PrivateServer::instance();
    fs::path open_passfile = folder / "pgpass";
    write_file(open_passfile, "*:*:*:*:secret\n");
    ::chmod(open_passfile.c_str(), 0644);
    struct Case {
        const char* what;
        std::string settings;
    };
    // The cases built on settings() start from a complete text and spoil one thing, so the refusal
    // can be laid to that thing. The text ends with a line break, which lets a further key simply
    // be appended.
    const Case cases[] = {
        {"a password in the shared file", server.settings("a") + "password=secret\n"},
        {"a password file others can read",
         server.settings("b") + "passfile=" + open_passfile.string() + "\n"},
        {"no database", "[server]\nhost=" + server.socket_folder().string() + "\n"},
        {"a schema name that is not a plain name", server.settings("x\"; DROP SCHEMA y; --")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path f = folder / "bad";
        // Starts each case from an empty folder, so nothing written for the case before can
        // influence the answer.
        fs::remove_all(f);
        fs::create_directories(f);
        write_file(f / "zwbtrsrv.ini", c.settings);
        Handle h;
        EXPECT_EQ(h.open(f / "CLIENTS.DAT"), st::kServerUnavailable);
        // Creating is tried as well as opening: a quiet fallback to a local file would answer 0
        // here instead of the server status.
        EXPECT_EQ(create_file(f / "CLIENTS.DAT", spec_of("clients")), st::kServerUnavailable);
    }
}

TEST_F(Server, AServerThatIsNotThereAnswers95WithinTheBound) {
    fs::path f = folder / "nowhere";
    fs::create_directories(f);
    // The host is a folder that does not exist, so there is no socket to connect to. The limit of
    // 3 s below leaves room over the 1000 ms set here.
    write_file(f / "ZWBTRSRV.INI", "[server]\nhost=" + (folder / "no-socket").string() +
                                       "\ndatabase=postgres\ntimeout_ms=1000\n");
    auto start = Clock::now();
    Handle h;
    EXPECT_EQ(h.open(f / "CLIENTS.DAT"), st::kServerUnavailable);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(Server, AServerThatGoesDownAnswers95AndTheWorkstationGoesOnOnceItIsBack) {
    ASSERT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), 0);
    Handle h;
    ASSERT_EQ(h.open(path("CLIENTS.DAT"), zwbtrdll::kOpenAccelerated), 0);
    // The names take seven values, n % 7, so the walk along key 1 runs through long groups of
    // duplicates.
    for (int n = 1; n <= 300; ++n)
        ASSERT_EQ(h.insert(patient(n, "NAME" + std::to_string(n % 7))), 0);
    ASSERT_EQ(h.get(op::kGetFirst, 1), 0);
    // Get first and 20 steps leave the walk on record 21 of 300. The loop after the stop makes at
    // most 200 more steps, to record 221 at the furthest, so it cannot end on an end of file
    // instead of the lost server.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(h.get(op::kGetNext, 1), 0);

    PrivateServer::instance().kill_abruptly();
    auto start = Clock::now();
    int status = 0;
    // The records read ahead may still answer a few steps; the walk meets
    // the lost server within one run.
    for (int i = 0; i < 200 && status == 0; ++i) status = h.get(op::kGetNext, 1);
    EXPECT_EQ(status, st::kServerUnavailable);
    EXPECT_EQ(h.get(op::kGetEqual, 0, le32(1)), st::kServerUnavailable);
    Handle again;
    EXPECT_EQ(again.open(path("CLIENTS.DAT")), st::kServerUnavailable);
    // The bound, 3 * 1500 = 4500 ms, covers the walk, the get equal and the new open together, so
    // these calls cannot each wait for long.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3 * kTimeoutMs));

    PrivateServer::instance().start();
    EXPECT_EQ(h.get(op::kGetEqual, 0, le32(1)), st::kServerUnavailable)
        << "an open made over the lost connection lost its locks: it must be opened again";
    // The same Handle object can be used again: opening it anew is enough to recover, with no
    // restart of the process.
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    ASSERT_EQ(h.call(op::kStat, 0, 512), 0);
    // The record count stands at offset 6 of the stat answer. Finding 300 shows that the inserts
    // made in accelerated mode outlived the abrupt stop.
    EXPECT_EQ(number_of(h.data, 6), 300);
}

TEST_F(Server, EveryAcknowledgedInsertOfTwoWorkstationsSurvivesAnAbruptStop) {
    ASSERT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), 0);
    Peer peer;
    ASSERT_EQ(peer.status("open " + path("CLIENTS.DAT").string()), 0);
    Handle h;
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    std::vector<std::int32_t> acknowledged;
    // The peer inserts odd numbers, this workstation even ones; the server
    // stops in the middle of the run, once the run has begun however slowly
    // the machine goes.
    std::atomic<bool> begun{false};
    // Between here and the join only EXPECT may be used: an ASSERT that fails returns from the
    // test, and destroying a thread that was not joined terminates the process.
    std::thread killer([&begun] {
        while (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        PrivateServer::instance().kill_abruptly();
    });
    // Each round writes n and n + 1, from 1 and 2 up to 3999 and 4000, so the two workstations
    // never compete for a number.
    for (int n = 1; n <= 4000; n += 2) {
        int theirs = peer.status("2 key=0 data=x:" + btrtool::to_hex(patient(n, "PEER")));
        int ours = h.insert(patient(n + 1, "HERE"));
        // Only a status of 0 is a promise. An insert that failed as the server stopped may or may
        // not be in the file, and the check at the end accepts both.
        if (theirs == 0) acknowledged.push_back(n);
        if (ours == 0) acknowledged.push_back(n + 1);
        // Set before the break below, so the killer thread is released even if the first round
        // fails; otherwise the join would wait forever.
        begun = true;
        // One side may meet the lost server a round before the other, so the loop ends only when
        // both fail in the same round.
        if (theirs != 0 && ours != 0) {
            EXPECT_EQ(theirs, st::kServerUnavailable);
            EXPECT_EQ(ours, st::kServerUnavailable);
            break;
        }
    }
    // The join must come before start(): kill_abruptly and start both change the server's pid_
    // without a lock.
    killer.join();
    ASSERT_FALSE(acknowledged.empty());
    PrivateServer::instance().start();
    Handle after;
    ASSERT_EQ(after.open(path("CLIENTS.DAT")), 0);
    std::vector<std::int32_t> there = walk_numbers(after, 0);
    std::set<std::int32_t> present(there.begin(), there.end());
    // Checked in one direction only: records present without an acknowledgement are allowed,
    // acknowledged ones that are absent are not.
    for (std::int32_t n : acknowledged) EXPECT_TRUE(present.count(n)) << "lost insert " << n;
    ASSERT_EQ(after.call(op::kStat, 0, 512), 0);
    EXPECT_EQ(std::size_t(number_of(after.data, 6)), there.size())
        << "the walk agrees with the count";
}

TEST_F(Server, BtrToolCopiesAFileOntoTheServerAndBackByteForByte) {
    // This subfolder gets no settings file of its own, so its files go to the embedded back-end
    // while path() leads to the server.
    fs::path local = folder / "local";
    fs::create_directories(local);
    fs::path embedded = local / "OBSERVS.DAT";
    ASSERT_EQ(create_file(embedded, spec_of("observs")), 0);
    std::vector<Bytes> records;
    {
        Handle h;
        ASSERT_EQ(h.open(embedded), 0);
        for (int n = 1; n <= 40; ++n) {
            // The text grows with n, by n bytes of 0xE9, so the copies must carry many different
            // lengths and bytes outside ASCII.
            records.push_back(notes(n, "note " + std::to_string(n) + std::string(n, '\xE9')));
            ASSERT_EQ(h.insert(records.back()), 0);
        }
        ASSERT_EQ(h.get(op::kGetEqual, 0, le32(3)), 0);
        // Leaves 40 - 1 = 39 records, the number looked for in the output of copy and of dump.
        ASSERT_EQ(h.remove(), 0); // a gap in the positions
    }
    auto tool = [](std::vector<std::string> args, std::string& out) {
        std::istringstream in;
        std::ostringstream o, e;
        int status = btrtool::run(args, in, o, e);
        // Joins both output streams, so a failing assertion also prints the tool's error text.
        out = o.str() + e.str();
        return status;
    };
    std::string out, info_before, info_server, info_back, dump_before, dump_back;
    ASSERT_EQ(tool({"copy", embedded.string(), path("OBSERVS.DAT").string()}, out), 0) << out;
    EXPECT_NE(out.find("copied 39 records"), std::string::npos) << out;
    fs::path back = local / "BACK.DAT";
    ASSERT_EQ(tool({"copy", path("OBSERVS.DAT").string(), back.string()}, out), 0) << out;

    ASSERT_EQ(tool({"info", embedded.string()}, info_before), 0);
    ASSERT_EQ(tool({"info", path("OBSERVS.DAT").string()}, info_server), 0);
    ASSERT_EQ(tool({"info", back.string()}, info_back), 0);
    // Drops what comes before the first colon, so that the differing file names do not make equal
    // descriptions compare as different.
    auto description = [](const std::string& info) { return info.substr(info.find(':')); };
    EXPECT_EQ(description(info_server), description(info_before));
    EXPECT_EQ(description(info_back), description(info_before));
    // The same records (variable lengths), byte for byte, in key order.
    auto records_of = [&](const fs::path& file) {
        std::string dump;
        EXPECT_EQ(tool({"dump", file.string(), "--key", "0", "--layout", "observs", "--hex"}, dump),
                  0);
        // Without the line naming the file and the positions, which a copy
        // numbers anew.
        std::string kept;
        std::istringstream lines(dump.substr(dump.find('\n') + 1));
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 looks only at the start of the line, so this drops the lines
            // that begin with the text, not those that merely contain it.
            if (line.rfind("record at position", 0) != 0) kept += line + "\n";
        }
        return kept;
    };
    std::string original = records_of(embedded);
    // Guards the comparisons below: two empty dumps would be equal as well.
    EXPECT_NE(original.find("39 records"), std::string::npos);
    // Compared inside EXPECT_TRUE, a mismatch prints the label instead of two whole hex dumps.
    EXPECT_TRUE(records_of(path("OBSERVS.DAT")) == original) << "embedded to server";
    EXPECT_TRUE(records_of(back) == original) << "server to embedded";
}

} // namespace
} // namespace zwbtr::testing
