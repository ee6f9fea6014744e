// A file closed and opened again comes back on the connection kept from its
// close (idle_files.h): whatever happened to the file in between, the new
// open answers what the file holds now, never what the kept one saw.
#include <sqlite3.h>

#include <functional>

#include "test_support.h"

namespace zwbtr::testing {
namespace {

class Reopen : public RecordManagerTest {
  protected:
    void fill(const fs::path& file, int first, int last) {
        Handle h;
        ASSERT_EQ(h.open(file), 0);
        for (int n = first; n <= last; ++n) ASSERT_EQ(h.insert(patient(n, "NAME")), 0);
        ASSERT_EQ(h.close(), 0);
    }
    static void sql(const fs::path& file, const char* statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The patient numbers of the file, along key 0, through a new open.
    std::vector<std::int32_t> numbers(const fs::path& file, int& status) {
        Handle h;
        status = h.open(file);
        if (status != 0) return {};
        auto found = walk_numbers(h, 0);
        h.close();
        return found;
    }
};

TEST_F(Reopen, AnOpenAfterAChangeAnswersWhatTheFileHoldsNow) {
    const fs::path file = path("CLIENTS.DAT");
    struct Case {
        const char* what;
        std::function<void()> change;
        int status;
        std::vector<std::int32_t> numbers;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, 0, {1, 2, 3}},
        {"another connection deleted a record",
         [&] { sql(file, "DELETE FROM records WHERE pos = 2"); }, 0, {1, 3}},
        {"another workstation deleted a record",
         [&] {
             Peer peer;
             ASSERT_EQ(peer.status("open " + file.string()), 0);
             ASSERT_EQ(peer.status("5 key=0 kv=#3 len=1010"), 0);
             ASSERT_EQ(peer.status("4"), 0);
         },
         0, {1, 2}},
        {"a foreign table was added", [&] { sql(file, "CREATE TABLE t(x)"); }, st::kIoError, {}},
        {"the description was altered",
         [&] { sql(file, "UPDATE key_spec SET length = 0 WHERE key_number = 0"); }, st::kIoError,
         {}},
        {"the bytes were replaced in place by another file's",
         [&] {
             ASSERT_EQ(create_file(path("OTHER.DAT"), spec_of("clients")), 0);
             fill(path("OTHER.DAT"), 7, 8);
             write_file(file, read_file(path("OTHER.DAT")));
         },
         0, {7, 8}},
        {"the file was created anew and filled",
         [&] {
             ASSERT_EQ(create_file(file, spec_of("clients")), 0);
             fill(file, 5, 5);
         },
         0, {5}},
        {"the file was emptied", [&] { write_file(file, ""); }, st::kIoError, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        fs::remove(path("OTHER.DAT"));
        ASSERT_EQ(create_file(file, spec_of("clients")), 0);
        fill(file, 1, 3);
        c.change();
        int status = -1;
        auto found = numbers(file, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(found, c.numbers);
    }
}

// Accelerated and normal opens take the kept connection in turn; the
// accelerated writes are on the disk at the close all the same.
TEST_F(Reopen, OpenModesTakeTheKeptConnectionInTurn) {
    const fs::path file = path("TEMP.$$$");
    ASSERT_EQ(create_file(file, spec_of("clients")), 0);
    for (std::int8_t mode : {zwbtrdll::kOpenAccelerated, std::int8_t(0), zwbtrdll::kOpenReadOnly,
                             zwbtrdll::kOpenAccelerated}) {
        Handle h;
        ASSERT_EQ(h.open(file, mode), 0);
        int count = int(walk_numbers(h, 0).size());
        int status = h.insert(patient(100 + count, "N"));
        EXPECT_EQ(status, mode == zwbtrdll::kOpenReadOnly ? st::kAccessDenied : 0);
        ASSERT_EQ(h.close(), 0);
    }
    int status = -1;
    EXPECT_EQ(numbers(file, status), (std::vector<std::int32_t>{100, 101, 102}));
}

} // namespace
} // namespace zwbtr::testing
