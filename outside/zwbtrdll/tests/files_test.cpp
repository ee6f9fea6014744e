// The files on disk: names without regard to case, nothing beside them,
// damaged files, open modes.
#include <sqlite3.h>

#include "test_support.h"

namespace zwbtr::testing {
namespace {

// Fixture for tests run with TEST_F, so they run once and not once per backend as the BackendTest
// fixtures do. The tests compare folder listings and raw file bytes besides statuses.
class Files : public RecordManagerTest {
  protected:
    // Opens by the path text as a caller puts it in the key buffer.
    int open_text(Handle& h, const std::string& text, std::int8_t mode = 0) {
        // Zeroing first ends the path: without it a short path would be followed by the rest of a
        // longer one from an earlier call.
        h.key.fill(0);
        std::copy(text.begin(), text.end(), h.key.begin());
        return h.call(op::kOpen, mode, 0);
    }
    // Inserts numbers 1 to count in rising order with names NAME1, NAME2 and so on. The damage
    // test below relies on that order when it addresses rows by pos. A failed ASSERT here leaves
    // the helper, not the calling test.
    void fill_clients(const fs::path& file, int count) {
        ASSERT_EQ(create_file(file, spec_of("clients")), 0);
        Handle h;
        ASSERT_EQ(h.open(file), 0);
        for (int n = 1; n <= count; ++n) {
            ASSERT_EQ(h.insert(patient(n, "NAME" + std::to_string(n))), 0);
        }
        ASSERT_EQ(h.close(), 0);
    }
};

TEST_F(Files, NamesAreFoundWithoutRegardToCase) {
    ASSERT_EQ(create_file(path("CliIdx.dat"), spec_of("cliidx")), 0);
    Handle h;
    EXPECT_EQ(h.open(path("CLIIDX.DAT")), 0);
    // Opens on the same block without a close in between.
    EXPECT_EQ(h.open(path("cliidx.DAT")), 0);
    h.close();
    // Created again under another case: the file keeps its own name.
    ASSERT_EQ(create_file(path("CLIIDX.DAT"), spec_of("cliidx")), 0);
    // Comparing the whole listing proves two things: the first spelling survives, and no second
    // file CLIIDX.DAT was made.
    EXPECT_EQ(folder_listing(folder), std::vector<std::string>{"CliIdx.dat"});
    // Windows-1252 names get their UTF-8 spelling on disk, and are found
    // again in any case.
    ASSERT_EQ(create_file(path("Donn\xE9"
                               "es.dat"),
                          spec_of("observs")),
              0);
    // The byte E9 becomes the pair C3 A9. The literal is split after the escape because a hex
    // escape swallows each hex digit that follows, and the "e" of "es" is one.
    EXPECT_TRUE(fs::exists(path("Donn\xC3\xA9"
                                "es.dat")));
    // C9 is the capital of E9, so the match must fold accented letters as well as plain ones.
    EXPECT_EQ(open_text(h, (folder / "DONN").string() + "\xC9"
                                                        "ES.DAT"),
              0);
}

TEST_F(Files, NothingStaysBesideTheFile) {
    // SQLite can keep a journal or a write-ahead log beside a database. The listing is therefore
    // taken at the moments such a file could show: while open, under a lock, after writes and
    // after the close.
    fill_clients(path("CLIENTS.DAT"), 3);
    Handle h;
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    const std::vector<std::string> alone = {"CLIENTS.DAT"};
    EXPECT_EQ(folder_listing(folder), alone);
    ASSERT_EQ(h.get(op::kGetEqual + op::kWaitLock, 0, le32(2)), 0);
    EXPECT_EQ(folder_listing(folder), alone) << "a lock is kept inside the file";
    Bytes r = h.record();
    // Offset 13 is where the name starts, so NAME2 becomes XAME2 and the update has to move the
    // record in the name key too.
    r[13] = 'X';
    ASSERT_EQ(h.update(r), 0);
    ASSERT_EQ(h.insert(patient(9, "NEW")), 0);
    ASSERT_EQ(h.remove(), 0);
    EXPECT_EQ(folder_listing(folder), alone);
    ASSERT_EQ(h.close(), 0);
    EXPECT_EQ(folder_listing(folder), alone);
}

TEST_F(Files, MissingFilesAndBadNamesAnswerTheirStatus) {
    Handle h;
    EXPECT_EQ(h.open(path("CLIENTS.DAT")), st::kFileNotFound);
    EXPECT_EQ(h.open(path("NOFOLDER/CLIENTS.DAT")), st::kFileNotFound);
    EXPECT_EQ(open_text(h, ""), st::kInvalidFileName);
    // Blanks alone leave no name once trailing blanks are dropped, while blanks after a real path
    // do no harm, as the padded open below shows.
    EXPECT_EQ(open_text(h, "   "), st::kInvalidFileName);
    fs::create_directory(path("FOLDER.DAT"));
    EXPECT_EQ(h.open(path("FOLDER.DAT")), st::kFileNotFound) << "a folder is no file";
    fill_clients(path("CLIENTS.DAT"), 1);
    EXPECT_EQ(open_text(h, path("CLIENTS.DAT").string() + "   "), 0) << "blank-padded path";
    EXPECT_EQ(h.open(path("CLIENTS.DAT"), 5), st::kInvalidOperation) << "no such open mode";
}

TEST_F(Files, DamagedFilesAnswer2AndAreLeftAsTheyWere) {
    // 40 records of 1010 bytes give a file of over 40,000 bytes, so half of it, or 600 bytes from
    // its middle, is real content.
    fill_clients(path("GOOD.DAT"), 40);
    const std::string good = read_file(path("GOOD.DAT"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("FOREIGN.DAT").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string mangled = good;
    // The length and the start of the file stay as they were, so this damage may show up only when
    // a page from the middle is read.
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 600; ++i) mangled[i] = char(0x5A);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "CLIENTS;DUPONT;MARTIN\r\n"},
        {"truncated header", good.substr(0, 50)},
        {"truncated", good.substr(0, good.size() / 2)},
        {"overwritten pages", mangled},
        {"someone else's database", read_file(path("FOREIGN.DAT"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path("CLIENTS.DAT"), c.bytes);
        Handle h;
        // Damage may be met at the open or only by a later call. The statuses are collected and
        // judged together below, so either is accepted.
        int status = h.open(path("CLIENTS.DAT"));
        std::vector<int> seen = {status};
        if (status == 0) {
            for (std::uint16_t o : {op::kStepFirst, op::kStepNext, op::kGetFirst, op::kStat}) {
                seen.push_back(h.call(o, 0, Handle::kCapacity));
            }
            int walk = h.step(op::kStepFirst);
            // The limit of 100 is well above the 40 records and ends the walk even if damaged
            // pages should lead it in circles.
            for (int i = 0; walk == 0 && i < 100; ++i) walk = h.step(op::kStepNext);
            seen.push_back(walk);
            seen.push_back(h.insert(patient(1000, "NEW")));
            h.close();
        }
        for (int s : seen) {
            EXPECT_TRUE(s == 0 || s == st::kIoError || s == st::kEndOfFile ||
                        s == st::kDuplicateKey)
                << "status " << s;
        }
        // At least one call must report the damage; a run of good answers over a damaged file
        // fails here.
        EXPECT_NE(std::find(seen.begin(), seen.end(), st::kIoError), seen.end());
        // The bytes are compared only after a refused open, because after a successful one the
        // insert above may have changed the file.
        if (status != 0) EXPECT_EQ(read_file(path("CLIENTS.DAT")), c.bytes);
        EXPECT_EQ(Engine::instance().open_file_count(), 0u);
    }
}

TEST_F(Files, RecordsThatDisagreeWithTheFileDescriptionAnswer2AndTheRestStaysReadable) {
    fill_clients(path("CLIENTS.DAT"), 3);
    sqlite3* db = nullptr;
    // The data file is itself an SQLite database, so the test can damage single rows behind the
    // engine's back. This happens before any handle opens the file again.
    ASSERT_EQ(sqlite3_open(path("CLIENTS.DAT").c_str(), &db), SQLITE_OK);
    // Record 2 loses a byte; record 3's stored key no longer matches it.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE records SET data = substr(data, 1, 1009) WHERE pos = 2;"
                           "UPDATE records SET k0 = x'00000009' WHERE pos = 3;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Handle h;
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    // Key 2 is found, but its data is now 1009 bytes where the description says 1010.
    EXPECT_EQ(h.get(op::kGetEqual, 0, le32(2)), st::kIoError);
    // The stored key 9 leads to the row whose data still says 3. The stored form has its high byte
    // first, unlike the low-first number in the record.
    EXPECT_EQ(h.get(op::kGetEqual, 0, le32(9)), st::kIoError);
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(1)), 0);
    EXPECT_EQ(h.record(), patient(1, "NAME1"));
    // A walk meets the damaged record (2), stands on it and goes on past it.
    ASSERT_EQ(h.step(op::kStepFirst), 0);
    EXPECT_EQ(h.step(op::kStepNext), st::kIoError);
    ASSERT_EQ(h.step(op::kStepNext), 0);
    // A step reads record 3 without trouble: its data is whole, and it is the lookup through key 0
    // that meets the wrong stored key.
    EXPECT_EQ(number_of(h.data), 3);
    ASSERT_EQ(h.step(op::kStepLast), 0);
    EXPECT_EQ(number_of(h.data), 3);
    EXPECT_EQ(h.step(op::kStepPrevious), st::kIoError);
    ASSERT_EQ(h.step(op::kStepPrevious), 0);
    EXPECT_EQ(number_of(h.data), 1);
    // Along the name key too (record 3's name key is whole): 1, the
    // damaged 2, 3, then the end.
    ASSERT_EQ(h.get(op::kGetFirst, 1), 0);
    EXPECT_EQ(number_of(h.data), 1);
    EXPECT_EQ(h.get(op::kGetNext, 1), st::kIoError);
    ASSERT_EQ(h.get(op::kGetNext, 1), 0);
    EXPECT_EQ(number_of(h.data), 3);
    EXPECT_EQ(h.get(op::kGetNext, 1), st::kEndOfFile);
}

TEST_F(Files, AcceleratedWritesAreThereAfterTheClose) {
    ASSERT_EQ(create_file(path("TEMP.$$$"), spec_of("clients")), 0);
    Handle clone;
    ASSERT_EQ(clone.open(path("TEMP.$$$"), zwbtrdll::kOpenAccelerated), 0);
    for (int n = 1; n <= 50; ++n) ASSERT_EQ(clone.insert(patient(n, "N")), 0);
    ASSERT_EQ(clone.close(), 0);
    Handle h;
    // A second block reads after the close, so the count comes from what the close left in the
    // file and not from the writer's state.
    ASSERT_EQ(h.open(path("TEMP.$$$"), zwbtrdll::kOpenReadOnly), 0);
    EXPECT_EQ(walk_numbers(h, 0).size(), 50u);
}

TEST_F(Files, AnExclusiveOpenHoldsTheFileAgainstEveryOtherOpen) {
    fill_clients(path("CLIENTS.DAT"), 1);
    Handle a, b;
    ASSERT_EQ(a.open(path("CLIENTS.DAT"), zwbtrdll::kOpenExclusive), 0);
    EXPECT_EQ(b.open(path("CLIENTS.DAT")), st::kFileLocked);
    EXPECT_EQ(b.open(path("CLIENTS.DAT"), zwbtrdll::kOpenExclusive), st::kFileLocked);
    EXPECT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), st::kFileLocked);
    ASSERT_EQ(a.close(), 0);
    // The rule holds in the other direction too: an ordinary open by one block keeps out an
    // exclusive open and a create by another.
    ASSERT_EQ(b.open(path("CLIENTS.DAT")), 0);
    EXPECT_EQ(a.open(path("CLIENTS.DAT"), zwbtrdll::kOpenExclusive), st::kFileLocked);
    EXPECT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), st::kFileLocked)
        << "an open file is never replaced under its readers";
    // Record 1 is still there for the open reader, so the refused create emptied nothing.
    EXPECT_EQ(walk_numbers(b, 0), (std::vector<std::int32_t>{1}));
}

} // namespace
} // namespace zwbtr::testing
